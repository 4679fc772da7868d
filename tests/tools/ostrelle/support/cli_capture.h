// Runs the tool's command line in-process and captures what it prints.
#pragma once

#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "ostrelle/cli/cli.h"
#include "ostrelle/cli/tool_system.h"

namespace tool_testing {

// On the operating system's files; answers, when given, stand for a person
// at the console.
inline int Cli(const std::vector<std::string>& args, std::string& out, std::string& err,
               std::istream* answers = nullptr) {
    std::ostringstream outStream;
    std::ostringstream errStream;
    std::istringstream nothing;
    const ostrelle::tool::Interactive interactive =
        answers ? ostrelle::tool::Interactive::Yes : ostrelle::tool::Interactive::No;
    const int status = ostrelle::tool::RunCli(
        args, ostrelle::tool::OperatingSystem(
                  {outStream, errStream, answers ? *answers : nothing, interactive}));
    out = outStream.str();
    err = errStream.str();
    return status;
}

// Replaces every `from` in text by `to`: for taking a folder that differs
// from run to run out of what a run printed.
inline void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace tool_testing

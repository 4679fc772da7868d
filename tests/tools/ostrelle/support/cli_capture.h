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

}  // namespace tool_testing

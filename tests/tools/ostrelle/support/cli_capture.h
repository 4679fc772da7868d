// Runs the tool's command line in-process and captures what it prints.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "ostrelle/cli/cli.h"

namespace tool_testing {

inline int Cli(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::ostringstream outStream;
    std::ostringstream errStream;
    const int status = ostrelle::tool::RunCli(args, outStream, errStream);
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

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

}  // namespace tool_testing

// Lines of a Script Hook RDR2 log as the host writes them, and the codes of a
// report's findings, for the tests of the doctor's verdicts on the library
// and through the command line.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/common/json.h"

namespace tool_testing {

// A log as the host writes it: its header, then the lines, each with CR LF.
inline std::string Log(std::initializer_list<std::string_view> lines) {
    std::string log =
        "// RDR 2 SCRIPT HOOK (build May  3 2022, v1.0.1436.31)\r\n"
        "//     (C) someone 2019-2022\r\n";
    for (const std::string_view line : lines) {
        log += std::string(line) + "\r\n";
    }
    return log;
}

inline const std::string kStart = "[17:46:41] INIT: Started";
inline const std::string kRegistered =
    "[17:46:41] INIT: Registering script 'Ostrelle.asi' (0x00007FFF1F57F620)";
inline const std::string kLaunchedLine =
    "[17:48:30] CORE: Launching main() for 'Ostrelle.asi' (0x00007FFF1F57F620), id 54";
inline const std::string kTrainerLine =
    "[17:46:41] INIT: Registering script 'NativeTrainer.asi' (0x00007FFF50D914B0)";
inline const std::string kTrainerLaunched =
    "[17:48:30] CORE: Launching main() for 'NativeTrainer.asi' (0x00007FFF50D914B0), id 53";

// The codes of a JSON report's findings or notes, in order.
inline std::vector<std::string> Codes(const ostrelle::tool::Json& items) {
    std::vector<std::string> codes;
    for (const ostrelle::tool::Json& item : items) {
        codes.push_back(item.at("code").get<std::string>());
    }
    return codes;
}

}  // namespace tool_testing

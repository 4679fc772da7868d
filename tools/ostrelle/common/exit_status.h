// The tool's exit statuses, one meaning each whatever the command, as
// scripts and the usage read them.
#pragma once

#include <cstdint>

namespace ostrelle::tool {

enum class ExitStatus : std::uint8_t {
    AllWell = 0,
    // check or doctor found something to warn about; check --fix --dry-run
    // would change the file.
    Findings = 1,
    // The command line was wrong, a file could not be read or written, or a
    // part of the install is missing.
    Failure = 2,
    // install or uninstall could not go ahead, and changed nothing.
    CannotGoAhead = 3,
};

// The number the process ends with.
constexpr int ExitCode(ExitStatus status) {
    return static_cast<int>(status);
}

}  // namespace ostrelle::tool

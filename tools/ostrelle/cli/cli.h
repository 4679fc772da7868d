// The `ostrelle` command line: `doctor`, `check`, `weapons`, `sim`, `install`
// and `uninstall`.
#pragma once

#include <string>
#include <vector>

#include "ostrelle/cli/tool_system.h"
#include "ostrelle/install/install.h"

namespace ostrelle::tool {

// Runs one command; args excludes the program name. Returns its ExitStatus
// (common/exit_status.h) as a number; install takes the doctor's status.
// A person at an interactive console answers questions, as which of several
// game folders to install into.
int RunCli(const std::vector<std::string>& args, const ToolSystem& system);

// What install meets on the system: the package is the folder the program's
// file sits in.
InstallContext InstallContextOf(const ToolSystem& system);

}  // namespace ostrelle::tool

// The `ostrelle` command line: `doctor`, `check`, `weapons`, `sim`, `install`
// and `uninstall`.
#pragma once

#include <string>
#include <vector>

#include "ostrelle/cli/tool_system.h"
#include "ostrelle/install/install.h"

namespace ostrelle::tool {

// Runs one command; args excludes the program name. Returns the exit status:
// 0 done (check, doctor: nothing to warn about), 1 check or doctor found
// warnings, 2 a file could not be read, a part of the install is missing, a
// scenario did not parse, or the command line was wrong; install takes the
// doctor's status, and install and uninstall give 3 when they cannot go ahead.
// A person at an interactive console answers questions, as which of several
// game folders to install into.
int RunCli(const std::vector<std::string>& args, const ToolSystem& system);

// What install meets on the system: the package is the folder the program's
// file sits in.
InstallContext InstallContextOf(const ToolSystem& system);

}  // namespace ostrelle::tool

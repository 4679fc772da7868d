// The `ostrelle` command line: `doctor`, `check`, `weapons`, `sim`, `install`
// and `uninstall`.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "ostrelle/install/install.h"

namespace ostrelle::tool {

// Runs one command; args excludes the program name. Returns the exit status:
// 0 done (check, doctor: nothing to warn about), 1 check or doctor found
// warnings, 2 a file could not be read, a part of the install is missing, a
// scenario did not parse, or the command line was wrong; install takes the
// doctor's status, and install and uninstall give 3 when they cannot go ahead.
// answers: where a person at an interactive console answers questions, as
// which of several game folders to install into; none when nobody can.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           std::istream* answers = nullptr);

// What install meets when this program runs: the package is the folder its
// file sits in.
InstallContext SystemInstallContext();

}  // namespace ostrelle::tool

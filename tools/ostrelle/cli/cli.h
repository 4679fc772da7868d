// The `ostrelle` command line: `doctor`, `check`, `weapons`, `sim`, `install`
// and `uninstall`.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ostrelle::tool {

// Runs one command; args excludes the program name. Returns the exit status:
// 0 done (check, doctor: nothing to warn about), 1 check or doctor found
// warnings, 2 a file could not be read, a part of the install is missing, a
// scenario did not parse, or the command line was wrong; install takes the
// doctor's status, and install and uninstall give 3 when they cannot go ahead.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ostrelle::tool

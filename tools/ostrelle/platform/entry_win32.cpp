// ostrelle.exe's entry point, ahead of the C runtime's (the link names it).
// The search for libraries is narrowed to the system folder before anything
// can load one: the C runtime's start and the static constructors run after
// this. The program imports only kernel32 and msvcrt, which Windows loads
// from the system folder whatever the search; every other library comes
// through SystemFunction.
#include "ostrelle/platform/system_library_win32.h"

// The C runtime's entry point for a console program (mingw-w64's crtexe).
extern "C" int mainCRTStartup();

extern "C" int OstrelleEntry() {
    ostrelle::tool::LoadLibrariesFromSystemFolderOnly();
    return mainCRTStartup();
}

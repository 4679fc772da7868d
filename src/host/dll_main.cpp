// Windows library entry: hands the loader's notification to the module.
#include <windows.h>

#include "host/script_main.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    return ostrelle::ModuleEntry(instance, reason);
}

#include "ostrelle/platform/system_library_win32.h"

namespace ostrelle::tool {

void LoadLibrariesFromSystemFolderOnly() {
    // Should it fail, SystemLibraryFunction still loads from the system
    // folder alone.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

FARPROC SystemLibraryFunction(const wchar_t* library, const char* name) {
    // The flag holds for the libraries it imports too, whatever the
    // process's default.
    const HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module == nullptr ? nullptr : GetProcAddress(module, name);
}

}  // namespace ostrelle::tool

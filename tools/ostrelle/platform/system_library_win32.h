// Functions of Windows' libraries other than kernel32, looked up when first
// called rather than imported. ostrelle.exe runs in the game folder, beside an
// ASI loader named as a system library (dinput8.dll, version.dll, winmm.dll):
// an imported library, or one loaded by bare name, can bring in the folder's
// copy of such a library, and the loader then loads every .asi into the tool.
#pragma once

#include <windows.h>

namespace ostrelle::tool {

// Makes the system folder the only one that libraries, and the libraries they
// import, are loaded from for the rest of the process. ostrelle.exe's entry
// point calls it before the C runtime starts (entry_win32.cpp).
void LoadLibrariesFromSystemFolderOnly();

// The function `name` of the system library `library` (L"shell32.dll"),
// loaded from the system folder alone; null when either cannot be had. The
// library stays loaded.
FARPROC SystemLibraryFunction(const wchar_t* library, const char* name);

// The same, as a pointer of the function's own type: SystemFunction<
// decltype(CommandLineToArgvW)>(L"shell32.dll", "CommandLineToArgvW").
template <typename Function>
Function* SystemFunction(const wchar_t* library, const char* name) {
    // By way of void (*)(), the type that converts to every other function
    // pointer type without a warning.
    using AnyFunction = void (*)();
    return reinterpret_cast<Function*>(
        reinterpret_cast<AnyFunction>(SystemLibraryFunction(library, name)));
}

}  // namespace ostrelle::tool

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <string>

#include "console.h"

namespace ostrelle::tool {

std::size_t ConsoleProcessCount() {
    // Room for two is enough to tell "alone" from "shared"; a larger count
    // comes back as the return value all the same.
    DWORD processes[2] = {};
    return GetConsoleProcessList(processes, 2);
}

std::filesystem::path ProgramFolder() {
    std::wstring name(MAX_PATH, L'\0');
    while (true) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            return ".";
        }
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        if (name.size() >= 32768) {
            return ".";
        }
        name.resize(name.size() * 2);
    }
}

// The window closes with the program, so the code page set here ends with it.
void PrepareOwnConsole() {
    SetConsoleOutputCP(CP_UTF8);
}

}  // namespace ostrelle::tool

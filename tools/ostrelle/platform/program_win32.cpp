#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <utility>

#include "ostrelle/platform/program.h"
#include "ostrelle/platform/system_library_win32.h"
#include "ostrelle/platform/wide_text_win32.h"

namespace ostrelle::tool {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    static const auto splitCommandLine =
        SystemFunction<decltype(CommandLineToArgvW)>(L"shell32.dll", "CommandLineToArgvW");
    int count = 0;
    wchar_t** const wide =
        splitCommandLine == nullptr ? nullptr : splitCommandLine(GetCommandLineW(), &count);
    if (wide == nullptr) {
        // Only when memory has run out, or shell32 cannot be loaded: the ANSI
        // arguments are better than none.
        return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
    }
    std::vector<std::string> args;
    for (int at = 1; at < count; ++at) {
        args.push_back(Utf8FromWide(wide[at]));
    }
    LocalFree(wide);
    return args;
}

std::size_t ConsoleProcessCount() {
    // Room for two is enough to tell "alone" from "shared"; a larger count
    // comes back as the return value all the same.
    DWORD processes[2] = {};
    return GetConsoleProcessList(processes, 2);
}

bool InteractiveConsole() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

std::filesystem::path ProgramFile() {
    std::wstring name(MAX_PATH, L'\0');
    while (true) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            return {};
        }
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name);
        }
        if (name.size() >= 32768) {
            return {};
        }
        name.resize(name.size() * 2);
    }
}

std::filesystem::path ProgramFileFolder() {
    const std::filesystem::path file = ProgramFile();
    return file.empty() ? std::filesystem::path(".") : file.parent_path();
}

std::filesystem::path ProgramFolder() {
    return ProgramFileFolder();
}

std::optional<std::filesystem::path> ProgramForGameFolder() {
    std::filesystem::path file = ProgramFile();
    return file.empty() ? std::nullopt : std::optional(std::move(file));
}

}  // namespace ostrelle::tool

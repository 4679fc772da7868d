/*
 * Answers program.h's questions on POSIX systems from the C++ library, isatty and /proc.
 */
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "ostrelle/platform/program.h"

namespace ostrelle::tool {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // std::min skips the program's name and gives an empty list when argc is 0.
    return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

std::size_t ConsoleProcessCount() {
    return 0;
}

bool InteractiveConsole() {
    // Both ends must be terminals; a pipe or file on either side gives false.
    return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
}

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    // "." when the current folder cannot be read.
    return error ? std::filesystem::path(".") : here;
}

std::filesystem::path ProgramFile() {
    std::error_code error;
    // The link to the running program; where it is missing the result is empty and
    // ProgramFileFolder falls back to ".".
    const std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : file;
}

std::filesystem::path ProgramFileFolder() {
    const std::filesystem::path file = ProgramFile();
    return file.empty() ? std::filesystem::path(".") : file.parent_path();
}

std::optional<std::filesystem::path> ProgramForGameFolder() {
    return std::nullopt;
}

}  // namespace ostrelle::tool

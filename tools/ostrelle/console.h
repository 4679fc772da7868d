// What the tool asks of the operating system about how it was started; each
// platform has its own (console_win32.cpp, console_posix.cpp).
#pragma once

#include <cstddef>
#include <filesystem>

namespace ostrelle::tool {

// How many processes share this process's console: 1 when the console is its
// own, as when Explorer starts it; more under a command prompt; 0 with no
// console at all, and always on Linux.
std::size_t ConsoleProcessCount();

// The folder `doctor` looks at by default: the one the program sits in on
// Windows, the current folder on Linux.
std::filesystem::path ProgramFolder();

// Readies a console that is the program's own for its output, such as
// UTF-8 for the names of files.
void PrepareOwnConsole();

}  // namespace ostrelle::tool

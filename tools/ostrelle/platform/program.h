// What the tool asks of the operating system about how it was started; each
// platform has its own (program_win32.cpp, program_posix.cpp).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace ostrelle::tool {

// The program's arguments after its name, as UTF-8. On Windows they come
// from the UTF-16 command line: argv holds them in the ANSI code page, which
// loses or changes every letter outside it.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// How many processes share this process's console: 1 when the console is its
// own, as when Explorer starts it; more under a command prompt; 0 with no
// console at all, and always on Linux.
std::size_t ConsoleProcessCount();

// The folder `doctor` looks at by default: the one the program sits in on
// Windows, the current folder on Linux.
std::filesystem::path ProgramFolder();

}  // namespace ostrelle::tool

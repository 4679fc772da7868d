// What the tool asks of the operating system about how it was started; each
// platform has its own (program_win32.cpp, program_posix.cpp).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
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

// Whether a person can be asked: input and output are both a console or a
// terminal, not a file or a pipe.
bool InteractiveConsole();

// The folder `doctor` looks at by default: the one the program sits in on
// Windows, the current folder on Linux.
std::filesystem::path ProgramFolder();

// The program's own file, on every platform; empty when the system does not
// tell.
std::filesystem::path ProgramFile();

// The folder that holds the program's own file, on every platform: where the
// package it came in was unpacked.
std::filesystem::path ProgramFileFolder();

// The program's file that install puts beside the game: ostrelle.exe on
// Windows, where players run it there; none on Linux.
std::optional<std::filesystem::path> ProgramForGameFolder();

}  // namespace ostrelle::tool

// What the tool asks of the operating system about how it was started, and
// how its text reaches a console; each platform has its own
// (console_win32.cpp, console_posix.cpp).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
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

// For its life, std::cout and std::cerr show the tool's UTF-8 text right on
// a Windows console, whatever its code page, through the console's UTF-16
// calls. A file or a pipe gets the UTF-8 bytes unchanged, as does every
// Linux terminal.
class ConsoleOutput {
  public:
    ConsoleOutput();
    ~ConsoleOutput();
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  private:
    struct Streams;
    std::unique_ptr<Streams> streams_;  // none when no console takes the text
};

}  // namespace ostrelle::tool

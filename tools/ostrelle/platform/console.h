// How the tool's text reaches a console; each platform has its own
// (console_win32.cpp, console_posix.cpp).
#pragma once

#include <memory>

namespace ostrelle::tool {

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

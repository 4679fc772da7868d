// What the process writes to its standard error, file descriptor 2, for tests
// whose subject is the system's own stream: the module writes its one message
// there with C stdio, below any C++ stream a test could swap.
#pragma once

#include <cstdio>
#include <string>

namespace testing_support {

// Sends descriptor 2 to a temporary file from construction until Stop().
class CapturedStandardError {
  public:
    CapturedStandardError();
    ~CapturedStandardError();
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    // Puts descriptor 2 back and returns what was written, read in text mode:
    // a line ends in LF on every platform. Empty when called again.
    std::string Stop();

  private:
    std::string fileName_;
    std::FILE* file_ = nullptr;
    int saved_ = -1;  // the descriptor 2 found at the start
};

}  // namespace testing_support

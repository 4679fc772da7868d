// A handle on a file as an editor, a game launcher or the module might hold
// it, for the Windows tests of sharing.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace testing_support {

// Open for reading and writing, with the sharing given, for its scope.
class HeldFile {
  public:
    HeldFile(const std::filesystem::path& file, DWORD shareMode)
        : handle_(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, shareMode, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << GetLastError();
    }
    ~HeldFile() { CloseHandle(handle_); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

  private:
    HANDLE handle_;
};

}  // namespace testing_support

// Opening and reading a file in binary, the one place where the two platforms
// differ for the configuration readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace ostrelle {

// A file opened for reading, shared with other processes for reading and
// writing. Only regular files open: a pipe would block the game until a writer
// appears, and directories and devices have no sound length.
class InputFile {
  public:
    // Never fails: a name that cannot be opened leaves the file closed.
    explicit InputFile(const std::string& fileName);
    ~InputFile() { Close(); }
    InputFile(InputFile&& other) noexcept
        : handle_(std::exchange(other.handle_, kNoHandle)), failed_(other.failed_) {}
    InputFile& operator=(InputFile&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, kNoHandle);
            failed_ = other.failed_;
        }
        return *this;
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const { return handle_ != kNoHandle; }

    // The length in bytes, or nothing when it cannot be had.
    std::optional<std::uint64_t> Length() const;

    // Reads up to size bytes; fewer only at the end of the file or on an error.
    std::size_t Read(char* buffer, std::size_t size);

    // Whether a read has failed.
    bool Failed() const { return failed_; }

    void Close();

  private:
    static constexpr std::intptr_t kNoHandle = -1;

    std::intptr_t handle_ = kNoHandle;  // a descriptor, or a Windows HANDLE
    bool failed_ = false;
};

}  // namespace ostrelle

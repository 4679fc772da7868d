// A file opened for reading: one of the operating system's, or bytes held in
// memory that the readers treat the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ostrelle {

class InputFile {
  public:
    // A file that is not open.
    InputFile() = default;

    // Opens a file of the operating system for reading, shared with other
    // processes for reading, writing and deleting. Only regular files open: a
    // pipe would block the game until a writer appears, and folders and
    // devices have no sound length. The name is UTF-8 on every platform;
    // Windows opens it through its UTF-16 call. Never fails: a name that
    // cannot be opened gives a file that is not open.
    static InputFile OpenSystemFile(const std::string& fileName);

    // Reads bytes held elsewhere, which must outlive the file.
    static InputFile FromMemory(std::string_view bytes);

    ~InputFile() { Close(); }
    InputFile(InputFile&& other) noexcept { TakeFrom(other); }
    InputFile& operator=(InputFile&& other) noexcept {
        if (this != &other) {
            Close();
            TakeFrom(other);
        }
        return *this;
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const { return handle_ != kNoHandle || inMemory_; }

    // The length in bytes, or nothing when it cannot be had.
    std::optional<std::uint64_t> Length() const;

    // Reads up to size bytes; fewer only at the end of the file or on an error.
    std::size_t Read(char* buffer, std::size_t size);

    // Whether a read has failed.
    bool Failed() const { return failed_; }

    void Close();

  private:
    static constexpr std::intptr_t kNoHandle = -1;

    // Each platform's own, for a file of the operating system.
    static std::intptr_t OpenHandle(const std::string& fileName);
    std::optional<std::uint64_t> HandleLength() const;
    std::size_t ReadHandle(char* buffer, std::size_t size);
    void CloseHandle();

    void TakeFrom(InputFile& other) noexcept {
        handle_ = std::exchange(other.handle_, kNoHandle);
        memory_ = std::exchange(other.memory_, {});
        memoryRead_ = std::exchange(other.memoryRead_, 0);
        inMemory_ = std::exchange(other.inMemory_, false);
        failed_ = other.failed_;
    }

    std::intptr_t handle_ = kNoHandle;  // a descriptor, or a Windows HANDLE
    std::string_view memory_;           // the whole file, when in memory
    std::size_t memoryRead_ = 0;        // how much of it has been read
    bool inMemory_ = false;
    bool failed_ = false;
};

}  // namespace ostrelle

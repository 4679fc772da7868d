// The operating system's own ways to write a file safely. Each platform has
// a file of its own; CMake picks the one that is built.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ostrelle::tool {

class FileWriter {
  public:
    enum class Created : std::uint8_t { Yes, NameTaken, Failed };

    virtual ~FileWriter() = default;

    // Creates the file only when no file has that name, writes the bytes and
    // flushes them to the disk. A file it could not finish is removed again.
    virtual Created CreateNew(const std::filesystem::path& path, std::string_view bytes,
                              std::string& error) = 0;

    // Puts from in the place of to in one step, replacing it, and to the
    // disk before it returns. On failure both stay as they were.
    virtual bool Replace(const std::filesystem::path& from, const std::filesystem::path& to,
                         std::string& error) = 0;

    virtual void Remove(const std::filesystem::path& path) = 0;

    // Marked read-only: an editor asks before it writes such a file.
    virtual bool IsReadOnly(const std::filesystem::path& path) = 0;
};

FileWriter& SystemFileWriter();

}  // namespace ostrelle::tool

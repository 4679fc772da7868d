// The file version a Windows program or library carries in its version
// resource, read from the file's bytes on any platform. Every read is checked
// against the file's length: damaged, truncated or hostile files give "no
// version", never a read out of bounds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ostrelle/platform/file_access.h"

namespace ostrelle::tool {

// Bytes read at any offset: the whole of a file in memory, or a file on disk
// that is read in pieces (a game's program is large, its headers small).
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Exactly size bytes from offset, or nothing when they are not all there.
    virtual std::optional<std::string> ReadAt(std::uint64_t offset, std::size_t size) = 0;
};

class MemoryBytes final : public ByteSource {
  public:
    explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
    std::optional<std::string> ReadAt(std::uint64_t offset, std::size_t size) override;

  private:
    std::string_view bytes_;
};

// FILEVERSION a,b,c,d: the four numbers Explorer shows as "File version".
struct FileVersion {
    std::array<std::uint16_t, 4> parts{};

    bool operator==(const FileVersion&) const = default;
    std::string Text() const;  // "1.0.1491.50"
};

// "0.1.0" or "0.1.0.0" as a FileVersion; missing numbers are 0. Nothing when
// the text is not one to four numbers of 0 to 65535 separated by dots.
std::optional<FileVersion> ParseFileVersion(std::string_view text);

enum class ImageKind : std::uint8_t {
    NotPe,      // no PE image: not a Windows program or library at all
    NoVersion,  // a PE image without a readable version resource
    Versioned,
};

struct ImageVersion {
    ImageKind kind = ImageKind::NotPe;
    FileVersion version;  // when Versioned
    // The ProductName of the version resource's first string table, when it
    // has one: the name Explorer shows as "Product name". Characters beyond
    // ASCII show as '?'; only names of ASCII are compared.
    std::string productName;
};

// Reads the fixed file version (VS_FIXEDFILEINFO) of the image's first
// version resource, and its product name.
ImageVersion ReadImageVersion(ByteSource& bytes);
ImageVersion ReadImageVersion(std::string_view bytes);

// Reads the version of the file at path, reading only the pieces it needs;
// nothing when it is no regular file or cannot be read.
std::optional<ImageVersion> ReadImageVersionOfFile(FileAccess& files,
                                                   const std::filesystem::path& path);

}  // namespace ostrelle::tool

// Everything the tool reads of a player's folders: listing a folder, a file's
// kind, size and time, reading a file whole or a range of it. The system's
// own (SystemFileAccess) and one held in memory (MemoryFileAccess) stand
// behind it, so that what looks at a game folder can be tried on folders
// made up in a test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ostrelle/platform/file_kind.h"

namespace ostrelle::tool {

enum class EntryKind : std::uint8_t {
    File,  // a regular file, or a link to one
    Folder,
    Other,  // a device, pipe, socket or broken link
};

struct FolderEntry {
    std::filesystem::path name;  // as spelt in the folder
    EntryKind kind = EntryKind::Other;
};

struct FolderListing {
    std::vector<FolderEntry> entries;  // by name, so that every run reports alike
    bool listed = true;
    std::string error;  // why the folder could not be listed, as the system says it
};

struct FileFacts {
    std::uint64_t size = 0;
    // Seconds since 1970-01-01 UTC; none where the system gives no time.
    std::optional<std::int64_t> modified;
};

class FileAccess {
  public:
    virtual ~FileAccess() = default;

    virtual FolderListing ListFolder(const std::filesystem::path& folder) = 0;

    // What the name stands for; FileKind::File for a regular file.
    virtual FileKindFound Kind(const std::filesystem::path& path) = 0;

    // Whether the name itself is a symbolic link (not where it leads).
    virtual bool IsSymbolicLink(const std::filesystem::path& path) = 0;

    // Where the name leads through all its links, or nothing when it leads
    // nowhere, as a link to nothing or round in a loop.
    virtual std::optional<std::filesystem::path> FollowLinks(const std::filesystem::path& path) = 0;

    // Size and time of a regular file; nothing for anything else.
    virtual std::optional<FileFacts> Facts(const std::filesystem::path& file) = 0;

    // The whole of a regular file, read as the module opens files; nothing
    // when it cannot be read.
    virtual std::optional<std::string> ReadWhole(const std::filesystem::path& file) = 0;

    // Up to length bytes from offset (fewer at the end of the file) of a
    // regular file; nothing when it cannot be read.
    virtual std::optional<std::string> ReadRange(const std::filesystem::path& file,
                                                 std::uint64_t offset, std::size_t length) = 0;

    // The path made absolute against the current folder, or as given when it
    // cannot be.
    virtual std::filesystem::path Absolute(const std::filesystem::path& path) = 0;
};

// The operating system's files.
FileAccess& SystemFileAccess();

}  // namespace ostrelle::tool

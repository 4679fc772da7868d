// Folders and files held in memory, behind the same interface as the
// system's: tests build a game folder in a few lines and look at it as the
// tool would. Paths are compared as given, with '/' between names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "ostrelle/platform/file_access.h"

namespace ostrelle::tool {

class MemoryFileAccess final : public FileAccess {
  public:
    // Each adds the folders on the way too.
    void AddFile(const std::filesystem::path& file, std::string bytes,
                 std::optional<std::int64_t> modified = std::nullopt);
    void AddFolder(const std::filesystem::path& folder);
    // Something that is no file or folder, such as a device.
    void AddOther(const std::filesystem::path& path);
    // A file that is listed but cannot be read, as without permission.
    void MakeUnreadable(const std::filesystem::path& path);

    // What MemoryFileWriter changes. A file written again stays the same
    // file; one renamed takes its identity along, as on a disk.
    void Remove(const std::filesystem::path& path);
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to);
    // Which file a name stands for, like an inode number; nothing for no file.
    std::optional<std::uint64_t> Identity(const std::filesystem::path& file) const;

    FolderListing ListFolder(const std::filesystem::path& folder) override;
    FileKindFound Kind(const std::filesystem::path& path) override;
    bool IsSymbolicLink(const std::filesystem::path& path) override;
    // Holds no links: a path that names something leads to itself.
    std::optional<std::filesystem::path> FollowLinks(const std::filesystem::path& path) override;
    std::optional<FileFacts> Facts(const std::filesystem::path& file) override;
    std::optional<std::string> ReadWhole(const std::filesystem::path& file) override;
    std::optional<std::string> ReadRange(const std::filesystem::path& file, std::uint64_t offset,
                                         std::size_t length) override;
    // Relative paths are taken against "/", which stands for the current folder.
    std::filesystem::path Absolute(const std::filesystem::path& path) override;

  private:
    struct Node {
        EntryKind kind = EntryKind::Other;
        std::string bytes;
        std::optional<std::int64_t> modified;
        bool readable = true;
        std::uint64_t identity = 0;
    };

    const Node* Find(const std::filesystem::path& path) const;
    const Node* ReadableFile(const std::filesystem::path& path) const;
    void Add(const std::filesystem::path& path, Node node);

    std::map<std::string, Node> nodes_;  // by generic path without a trailing '/'
    std::uint64_t lastIdentity_ = 0;
};

}  // namespace ostrelle::tool

/*
 * Holds a file tree in memory, keyed by one normalised spelling of each path, and answers the same
 * questions a disk file system would: kind, size, bytes, ranges and folder listings. Adding a path
 * also adds each missing folder above it, and each added node gets a fresh identity number from a
 * counter. The empty path and "/" always find a built-in readable root folder. Remove and Rename
 * work on one key only, so entries below a folder stay where they are.
 */
#include "ostrelle/platform/memory_file_access.h"

#include <algorithm>

#include "ostrelle/common/paths.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// One spelling per path: '/' between names, no "." or trailing '/'; the
// current folder is "".
std::string Key(const fs::path& path) {
    // "a/./b/" normalises to "a/b/" and loses the trailing slash below, giving "a/b"; "." gives ""
    // and "/" stays "/".
    const std::u8string text = path.lexically_normal().generic_u8string();
    std::string key(text.begin(), text.end());
    if (key == ".") {
        key.clear();
    }
    while (key.size() > 1 && key.back() == '/') {
        key.pop_back();
    }
    return key;
}

std::string ParentKey(const std::string& key) {
    // "a/b" gives "a", "a" gives "", "/a" gives "/", and "/" gives "/" again.
    return Key(fs::path(PathFromUtf8(key)).parent_path());
}

}  // namespace

void MemoryFileAccess::AddFile(const fs::path& file, std::string bytes,
                               std::optional<std::int64_t> modified) {
    // A file already at that key keeps its identity and its readable flag; a folder or other entry
    // there is replaced by Add with a new identity.
    const auto found = nodes_.find(Key(file));
    if (found != nodes_.end() && found->second.kind == EntryKind::File) {
        found->second.bytes = std::move(bytes);
        found->second.modified = modified;
        return;
    }
    Add(file, {EntryKind::File, std::move(bytes), modified, true});
}

void MemoryFileAccess::AddFolder(const fs::path& folder) {
    Add(folder, {EntryKind::Folder, {}, std::nullopt, true});
}

void MemoryFileAccess::AddOther(const fs::path& path) {
    Add(path, {EntryKind::Other, {}, std::nullopt, true});
}

void MemoryFileAccess::MakeUnreadable(const fs::path& path) {
    const auto found = nodes_.find(Key(path));
    if (found != nodes_.end()) {
        found->second.readable = false;
    }
}

void MemoryFileAccess::Remove(const fs::path& path) {
    // Only the exact key goes; entries below a removed folder stay, and ListFolder still finds
    // them by their parent key.
    nodes_.erase(Key(path));
}

void MemoryFileAccess::Rename(const fs::path& from, const fs::path& to) {
    const auto found = nodes_.find(Key(from));
    if (found == nodes_.end()) {
        return;
    }
    Node node = std::move(found->second);
    nodes_.erase(found);
    // An entry already at `to` is overwritten, and entries below `from` keep their old keys.
    nodes_[Key(to)] = std::move(node);
}

std::optional<std::uint64_t> MemoryFileAccess::Identity(const fs::path& file) const {
    const Node* node = Find(file);
    if (node == nullptr || node->kind != EntryKind::File) {
        return std::nullopt;
    }
    return node->identity;
}

void MemoryFileAccess::Add(const fs::path& path, Node node) {
    const std::string key = Key(path);
    // Identities start at 1 and grow with each Add, so a file added again under the same name gets
    // a new one.
    node.identity = ++lastIdentity_;
    // A root ("/", "C:") is its own parent.
    for (std::string child = key, parent = ParentKey(key); !parent.empty() && parent != child;
         child = parent, parent = ParentKey(parent)) {
        // try_emplace leaves an entry that already holds the key alone, even a file.
        nodes_.try_emplace(parent, Node{EntryKind::Folder, {}, std::nullopt, true});
    }
    nodes_[key] = std::move(node);
}

const MemoryFileAccess::Node* MemoryFileAccess::Find(const fs::path& path) const {
    static const Node root{EntryKind::Folder, {}, std::nullopt, true};
    const std::string key = Key(path);
    // A node stored under "/" by the loop in Add is never returned here; the static root answers
    // instead.
    if (key.empty() || key == "/") {
        return &root;
    }
    const auto found = nodes_.find(key);
    return found == nodes_.end() ? nullptr : &found->second;
}

const MemoryFileAccess::Node* MemoryFileAccess::ReadableFile(const fs::path& path) const {
    const Node* node = Find(path);
    return node != nullptr && node->kind == EntryKind::File && node->readable ? node : nullptr;
}

FolderListing MemoryFileAccess::ListFolder(const fs::path& folder) {
    FolderListing listing;
    const Node* node = Find(folder);
    if (node == nullptr || node->kind != EntryKind::Folder || !node->readable) {
        listing.listed = false;
        listing.error = node == nullptr                   ? "No such file or directory"
                        : node->kind != EntryKind::Folder ? "Not a directory"
                                                          : "Permission denied";
        return listing;
    }
    const std::string key = Key(folder);
    // Every node is scanned, and only those whose parent key equals the folder's are listed;
    // unreadable files are listed too.
    for (const auto& [path, child] : nodes_) {
        if (path != key && ParentKey(path) == key) {
            listing.entries.push_back({PathFromUtf8(path).filename(), child.kind});
        }
    }
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) {
                  return a.name.native() < b.name.native();
              });
    return listing;
}

FileKindFound MemoryFileAccess::Kind(const fs::path& path) {
    const Node* node = Find(path);
    if (node == nullptr) {
        return {FileKind::Missing, {}};
    }
    switch (node->kind) {
        case EntryKind::File:
            return {FileKind::File, {}};
        case EntryKind::Folder:
            return {FileKind::Folder, {}};
        case EntryKind::Other:
            break;
    }
    // Entries added with AddOther are reported as devices.
    return {FileKind::Device, {}};
}

bool MemoryFileAccess::IsSymbolicLink(const fs::path&) {
    return false;
}

std::optional<fs::path> MemoryFileAccess::FollowLinks(const fs::path& path) {
    if (Find(path) == nullptr) {
        return std::nullopt;
    }
    return Absolute(path);
}

std::optional<FileFacts> MemoryFileAccess::Facts(const fs::path& file) {
    const Node* node = Find(file);
    if (node == nullptr || node->kind != EntryKind::File) {
        return std::nullopt;
    }
    // Size and time are given even for an unreadable file; only reads check the flag.
    return FileFacts{node->bytes.size(), node->modified};
}

std::optional<std::string> MemoryFileAccess::ReadWhole(const fs::path& file) {
    const Node* node = ReadableFile(file);
    if (node == nullptr) {
        return std::nullopt;
    }
    return node->bytes;
}

std::optional<std::string> MemoryFileAccess::ReadRange(const fs::path& file, std::uint64_t offset,
                                                       std::size_t length) {
    const Node* node = ReadableFile(file);
    if (node == nullptr) {
        return std::nullopt;
    }
    // An offset at or past the end gives an empty string, not nothing.
    if (offset >= node->bytes.size()) {
        return std::string();
    }
    // substr clips the length: 10 bytes, offset 8, length 5 gives 2 bytes.
    return node->bytes.substr(static_cast<std::size_t>(offset), length);
}

fs::path MemoryFileAccess::Absolute(const fs::path& path) {
    const std::string key = Key(path);
    // Keys without a leading '/' are made absolute under the root: "a/b" gives "/a/b" and "" gives
    // "/".
    return PathFromUtf8(!key.empty() && key.front() == '/' ? key : "/" + key);
}

}  // namespace ostrelle::tool

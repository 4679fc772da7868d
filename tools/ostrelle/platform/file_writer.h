// The operating system's own ways to write a file safely. Each platform has
// a file of its own; CMake picks the one that is built.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ostrelle::tool {

// What a file is at one moment. The meaning of owner, group and mode is the
// platform's: user, group and permission bits on POSIX; mode holds the
// attributes on Windows.
struct FileState {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // in the platform's own ticks
    std::uint64_t volume = 0;   // with index, which file this is
    std::uint64_t index = 0;
    std::uint64_t links = 1;  // the names it has (hard links)
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t mode = 0;

    // The same file, of the same size and modification time: most likely
    // the same bytes.
    bool SameStamp(const FileState& other) const {
        return size == other.size && modified == other.modified && volume == other.volume &&
               index == other.index;
    }
};

// A file's bytes with its state while they were read.
struct FileAsRead {
    std::string bytes;
    FileState state;
};

// What keeps a file from being written, as the system sees it.
enum class WriteBar : std::uint8_t {
    ReadOnly,        // no write permission bits, or the Read-only attribute
    ReadOnlyVolume,  // on a file system mounted read-only
    AccessDenied,    // this account lacks the permission
};

// How the system grants writing, which decides what a person does to allow it.
enum class Permissions : std::uint8_t {
    ModeBits,     // owner, group and permission bits (POSIX)
    AccessLists,  // the Read-only attribute and access lists (Windows)
};

// Why a file may not be written, with the facts a person needs to change it.
struct Unwritable {
    WriteBar bar = WriteBar::ReadOnly;
    Permissions permissions = Permissions::ModeBits;
    std::string owner;    // the file's owner, where the system names one
    std::string account;  // the account this runs as, where the system names one
    std::string system;   // the system's own words, where a call said no
};

// What the system says stands in the way of a file or folder.
enum class Obstacle : std::uint8_t {
    None,
    InUse,         // another program holds it open without sharing it (Windows)
    ReadOnly,      // the Read-only attribute, which stops a replace or removal (Windows)
    AccessDenied,  // this account lacks the permission
    Other,
};

struct ObstacleFound {
    Obstacle kind = Obstacle::None;
    std::string system;  // the system's words and number: "Access is denied (5)"
};

enum class Intent : std::uint8_t {
    Read,     // a file's bytes, or a folder's listing
    Replace,  // putting another file in its place, or removing it
    Add,      // making a new file in the folder the path names
};

class FileWriter {
  public:
    enum class Created : std::uint8_t { Yes, NameTaken, Failed };
    // Changed: the file no longer holds what was read, and nothing was written.
    enum class Written : std::uint8_t { Yes, Changed, Failed };

    virtual ~FileWriter() = default;

    // Nothing when the file cannot be looked at.
    virtual std::optional<FileState> State(const std::filesystem::path& path) = 0;

    // Nothing when the file may be written.
    virtual std::optional<Unwritable> WhyNotWritable(const std::filesystem::path& path) = 0;

    // Whether a new file can be given like's owner and group.
    virtual bool MayGiveOwner(const FileState& like) = 0;

    // Creates the file only when no file has that name, writes the bytes and
    // flushes them to the disk. It is private until written, then takes
    // like's permissions, and its owner and group where MayGiveOwner(like). A
    // file it could not finish is removed again.
    virtual Created CreateNew(const std::filesystem::path& path, std::string_view bytes,
                              const FileState& like, std::string& error) = 0;

    // When `to` still holds what was read, puts `from` in its place in one
    // step, and to the disk before it returns; on Windows, to's attributes
    // stay. On failure both stay as they were. On Windows the old file goes
    // by a LeftoverName on the way out; where a running program maps it, it
    // stays under that name, to be removed when the system restarts where it
    // lets this account ask for that, or by a later run.
    virtual Written Replace(const std::filesystem::path& from, const std::filesystem::path& to,
                            const FileAsRead& read, std::string& error) = 0;

    // When the file still holds what was read, writes the bytes into the file
    // itself, so that every name it has shows them, and flushes them. On
    // failure it tries to put back what was read.
    virtual Written WriteInPlace(const std::filesystem::path& path, const FileAsRead& read,
                                 std::string_view bytes, std::string& error) = 0;

    virtual void Remove(const std::filesystem::path& path) = 0;

    // Asks the system, before an operation or after one failed, what would
    // stop it: the attributes first, then an open as the operation opens.
    virtual ObstacleFound FindObstacle(const std::filesystem::path& path, Intent intent) = 0;
};

// What the old file is called when Replace could not take it away: Windows
// lets a file that a running program maps be renamed, but not removed. One
// name, recognisable, for each file replaced.
// path.old, path.old1, ...
inline std::filesystem::path LeftoverName(const std::filesystem::path& path, int number) {
    std::filesystem::path name = path;
    name += number > 0 ? ".old" + std::to_string(number) : std::string(".old");
    return name;
}

FileWriter& SystemFileWriter();

}  // namespace ostrelle::tool

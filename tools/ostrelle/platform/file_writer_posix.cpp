/*
 * Implements the file writer interface with POSIX calls: stat for a file's state, open with O_EXCL
 * for new files, rename for a one-step replace, and pwrite with ftruncate for writing in place.
 * Replace and WriteInPlace both first compare the open file against a FileAsRead, its stamp and
 * then its bytes, and report Changed without writing when they differ. Every write ends in fsync,
 * and a rename also flushes its folder so the new name survives a crash. SystemFileWriter hands
 * out the one writer, a function-local static.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "ostrelle/common/text.h"
#include "ostrelle/platform/file_writer.h"
#include "ostrelle/platform/read_file.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// Reads errno as it stands, so it must be called before any other call can change it.
std::string LastError() {
    return std::strerror(errno);
}

FileState StateOf(const struct stat& status) {
    FileState state;
    state.size = static_cast<std::uint64_t>(status.st_size);
    // Nanoseconds since the epoch, so that changes within one second still differ: 2 s and 5 ns
    // give 2000000005.
    state.modified =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    state.volume = status.st_dev;
    state.index = status.st_ino;
    state.links = status.st_nlink;
    state.owner = status.st_uid;
    state.group = status.st_gid;
    // Keeps the permission bits with setuid, setgid and sticky, and drops the file-type bits, so
    // the value can go straight to fchmod.
    state.mode = status.st_mode & 07777;
    return state;
}

bool WriteAllAt(int descriptor, std::string_view bytes, off_t at) {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(descriptor, bytes.data(), bytes.size(), at);
        // A write cut short by a signal is retried at the same position.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes also ends the loop as a failure, so a device that accepts nothing
        // cannot keep it spinning.
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        at += written;
    }
    return true;
}

// Puts bytes in the file from its start and cuts it after them.
bool Overwrite(int descriptor, std::string_view bytes) {
    // The truncate comes after the write so a shorter text cuts off the old tail: 10 old bytes and
    // 4 new ones leave a 4-byte file.
    return WriteAllAt(descriptor, bytes, 0) &&
           ::ftruncate(descriptor, static_cast<off_t>(bytes.size())) == 0 &&
           ::fsync(descriptor) == 0;
}

// Whether the open file still holds what was read: the quick stamp first,
// then every byte.
bool StillAsRead(int descriptor, const FileAsRead& read) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !StateOf(status).SameStamp(read.state)) {
        return false;
    }
    // One byte more than was read is asked for, so a file that grew is caught: with 10 bytes read,
    // 11 are requested, and an 11th byte makes the compare fail.
    std::string now(read.bytes.size() + 1, '\0');
    std::size_t got = 0;
    while (got < now.size()) {
        const ssize_t part =
            ::pread(descriptor, now.data() + got, now.size() - got, static_cast<off_t>(got));
        if (part < 0 && errno == EINTR) {
            continue;
        }
        // End of file or a read error ends the loop; the compare then fails unless the bytes got
        // so far match exactly.
        if (part <= 0) {
            break;
        }
        got += static_cast<std::size_t>(part);
    }
    now.resize(got);
    return now == read.bytes;
}

// A rename is on the disk once the folder that holds the name is.
void FlushFolder(const fs::path& file) {
    // A bare name like "a.txt" has no parent, so the current folder is flushed.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or flushed is passed over; the rename has already taken
    // place.
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// The name /etc/passwd gives the user. getpwuid would load glibc's name
// service modules at run time, which the statically linked tool of the
// release zip cannot do.
std::string UserName(uid_t user) {
    const std::string id = std::to_string(user);
    if (const std::optional<std::string> passwd = ReadWholeFile("/etc/passwd")) {
        std::string_view rest = *passwd;
        while (!rest.empty()) {
            // name:password:uid:gid:...
            std::string_view line = TakeUntil(rest, '\n');
            const std::string_view name = TakeUntil(line, ':');
            TakeUntil(line, ':');
            if (!name.empty() && TakeUntil(line, ':') == id) {
                return std::string(name);
            }
        }
    }
    // A uid with no line in the file, or a file that cannot be read, gives "user 1000" for uid
    // 1000.
    return "user " + id;
}

bool InGroup(gid_t group) {
    // getgroups may leave out the effective group, so that one is checked on its own.
    if (group == ::getegid()) {
        return true;
    }
    // The first call asks only for the count; the second fills a vector of that size.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.end();
}

class PosixFileWriter final : public FileWriter {
  public:
    std::optional<FileState> State(const fs::path& path) override {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) {
            return std::nullopt;
        }
        return StateOf(status);
    }

    // Root may write any file, so the write bits are asked as well: a file
    // without them is marked read-only, and an editor asks before it writes one.
    std::optional<Unwritable> WhyNotWritable(const fs::path& path) override {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) {
            return std::nullopt;
        }
        Unwritable found;
        found.permissions = Permissions::ModeBits;
        found.owner = UserName(status.st_uid);
        found.account = UserName(::geteuid());
        // No write bit for anyone counts as read-only, whoever runs this.
        if ((status.st_mode & 0222) == 0) {
            found.bar = WriteBar::ReadOnly;
            return found;
        }
        // AT_EACCESS checks with the effective ids, those that an open would use. ENOENT is let
        // through: a file gone since the stat is not reported as unwritable.
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
            found.bar = errno == EROFS ? WriteBar::ReadOnlyVolume : WriteBar::AccessDenied;
            found.system = LastError();
            return found;
        }
        return std::nullopt;
    }

    bool MayGiveOwner(const FileState& like) override {
        // A non-root account may only give a file its own uid and a group it belongs to, so both
        // have to match like's.
        return ::geteuid() == 0 || (like.owner == ::geteuid() && InGroup(like.group));
    }

    Created CreateNew(const fs::path& path, std::string_view bytes, const FileState& like,
                      std::string& error) override {
        // Mode 0600 keeps the file to its owner until like's bits are set after the write.
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            if (errno == EEXIST) {
                return Created::NameTaken;
            }
            error = LastError();
            return Created::Failed;
        }
        // Owner before bits: a change of owner may clear some of them.
        bool written = WriteAllAt(descriptor, bytes, 0) &&
                       (!MayGiveOwner(like) || ::fchown(descriptor, like.owner, like.group) == 0) &&
                       ::fchmod(descriptor, like.mode) == 0 && ::fsync(descriptor) == 0;
        // The first failure's message is kept; a failing close sets its own message only when all
        // before it succeeded.
        if (!written) {
            error = LastError();
        }
        if (::close(descriptor) != 0 && written) {
            written = false;
            error = LastError();
        }
        if (!written) {
            ::unlink(path.c_str());
            return Created::Failed;
        }
        return Created::Yes;
    }

    Written Replace(const fs::path& from, const fs::path& to, const FileAsRead& read,
                    std::string& error) override {
        // Only `to` is compared; the descriptor is closed before the rename, which replaces the
        // name in one step on the same file system.
        const int descriptor = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            error = LastError();
            return Written::Failed;
        }
        const bool same = StillAsRead(descriptor, read);
        ::close(descriptor);
        if (!same) {
            return Written::Changed;
        }
        if (::rename(from.c_str(), to.c_str()) != 0) {
            error = LastError();
            return Written::Failed;
        }
        FlushFolder(to);
        return Written::Yes;
    }

    Written WriteInPlace(const fs::path& path, const FileAsRead& read, std::string_view bytes,
                         std::string& error) override {
        const int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (descriptor < 0) {
            error = LastError();
            return Written::Failed;
        }
        Written result = Written::Yes;
        if (!StillAsRead(descriptor, read)) {
            result = Written::Changed;
        } else if (!Overwrite(descriptor, bytes)) {
            error = LastError();
            // The restore is tried once and its result is not checked; error already holds the
            // first failure.
            Overwrite(descriptor, read.bytes);
            result = Written::Failed;
        }
        // A close that fails turns only a success into Failed; Changed and Failed stay as they
        // were.
        if (::close(descriptor) != 0 && result == Written::Yes) {
            error = LastError();
            result = Written::Failed;
        }
        return result;
    }

    void Remove(const fs::path& path) override { ::unlink(path.c_str()); }

    // Replacing or removing a name writes its folder, not the file.
    ObstacleFound FindObstacle(const fs::path& path, Intent intent) override {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            // A path that cannot be looked at reports no obstacle.
            return {};
        }
        const bool folder = S_ISDIR(info.st_mode);
        fs::path asked = path;
        int mode = folder ? R_OK | X_OK : R_OK;
        if (intent == Intent::Add) {
            mode = W_OK | X_OK;
        } else if (intent == Intent::Replace) {
            std::error_code error;
            const fs::path absolute = fs::absolute(path, error);
            // Replacing "notes.txt" in /home/x asks about /home/x; when absolute fails, the
            // relative parent is asked, and an empty parent becomes ".".
            asked = error ? path.parent_path() : absolute.parent_path();
            mode = W_OK | X_OK;
        }
        if (::faccessat(AT_FDCWD, asked.empty() ? "." : asked.c_str(), mode, AT_EACCESS) == 0) {
            return {};
        }
        const int code = errno;
        // EROFS is counted as denied along with the permission errors; anything else is Other with
        // the system's text.
        const bool denied = code == EACCES || code == EPERM || code == EROFS;
        return {denied ? Obstacle::AccessDenied : Obstacle::Other, std::strerror(code)};
    }
};

}  // namespace

FileWriter& SystemFileWriter() {
    static PosixFileWriter writer;
    return writer;
}

}  // namespace ostrelle::tool

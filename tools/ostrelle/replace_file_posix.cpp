/*
 * POSIX writes: CreateNew opens with O_EXCL, writes everything, fsyncs, closes and unlinks the
 * file if any step failed; Replace copies the old file's permission bits onto the new one, renames
 * it over and fsyncs the folder; read-only means no write bit for anyone.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "replace_file.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

std::string LastError() {
    return std::strerror(errno);
}

bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        // A write cut short by a signal is retried; zero bytes written counts as failure, so the
        // loop cannot spin.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A rename is on the disk once the folder that holds the name is.
void FlushFolder(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

class PosixFileWriter final : public FileWriter {
  public:
    Created CreateNew(const fs::path& path, std::string_view bytes, std::string& error) override {
        // O_EXCL fails with EEXIST when the name exists, even as a dangling link; 0666 is reduced
        // by the umask.
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            if (errno == EEXIST) {
                return Created::NameTaken;
            }
            error = LastError();
            return Created::Failed;
        }
        // The message is taken from errno at once, before close can change it.
        bool written = WriteAll(descriptor, bytes) && ::fsync(descriptor) == 0;
        if (!written) {
            error = LastError();
        }
        // A close error is reported only when writing succeeded, so the first error is the one
        // kept.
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

    // The new file takes the old one's permissions, as an editor keeps them.
    bool Replace(const fs::path& from, const fs::path& to, std::string& error) override {
        struct stat old {};
        // When to does not exist, stat fails and from keeps its own mode; 07777 carries the
        // permission, setuid, setgid and sticky bits but not the file type.
        if (::stat(to.c_str(), &old) == 0 && ::chmod(from.c_str(), old.st_mode & 07777) != 0) {
            error = LastError();
            return false;
        }
        // rename replaces to in one step, but only within one file system.
        if (::rename(from.c_str(), to.c_str()) != 0) {
            error = LastError();
            return false;
        }
        FlushFolder(to);
        return true;
    }

    void Remove(const fs::path& path) override { ::unlink(path.c_str()); }

    bool IsReadOnly(const fs::path& path) override {
        struct stat status {};
        // Mode 0444 is read-only, 0644 is not; a file that cannot be examined is not.
        return ::stat(path.c_str(), &status) == 0 && (status.st_mode & 0222) == 0;
    }
};

}  // namespace

FileWriter& SystemFileWriter() {
    static PosixFileWriter writer;
    return writer;
}

}  // namespace ostrelle::tool

/*
 * Implements InputFile's handle operations on POSIX file descriptors kept in the class's integer
 * handle. OpenHandle yields a descriptor only for a regular file. HandleLength reports that file's
 * size. ReadHandle fills a buffer until it is full, the file ends or a read fails, and CloseHandle
 * releases the descriptor.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/input_file.h"

namespace ostrelle {
namespace {

// O_NONBLOCK keeps the open itself from waiting for a writer on a FIFO; the
// type check then turns away everything but a regular file.
int OpenRegularFile(const std::string& fileName) {
    // c_str() would end the name at an embedded NUL and open a different, shorter path.
    if (fileName.find('\0') != std::string::npos) {
        return -1;
    }
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat status {};
    // Blocking is restored once the file is known to be regular, so later reads wait for data as
    // usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::intptr_t InputFile::OpenHandle(const std::string& fileName) {
    return OpenRegularFile(fileName);
}

std::optional<std::uint64_t> InputFile::HandleLength() const {
    struct stat status {};
    if (::fstat(static_cast<int>(handle_), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

std::size_t InputFile::ReadHandle(char* buffer, std::size_t size) {
    std::size_t total = 0;
    // Short reads loop and EINTR retries. Any other error sets failed_, which ends this loop and
    // makes later reads return 0 at once.
    while (handle_ != kNoHandle && !failed_ && total < size) {
        const ssize_t got = ::read(static_cast<int>(handle_), buffer + total, size - total);
        if (got > 0) {
            total += static_cast<std::size_t>(got);
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            failed_ = true;
        }
    }
    return total;
}

void InputFile::CloseHandle() {
    ::close(static_cast<int>(std::exchange(handle_, kNoHandle)));
}

}  // namespace ostrelle

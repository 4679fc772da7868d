/*
 * Tells what a name stands for on POSIX. stat, which follows links, decides first: on success the
 * mode bits choose the kind, and on failure errno does. On failure lstat tells a dangling link
 * from a missing name, and a second stat without the trailing slashes tells a file with a slash
 * after it from a file earlier in the path.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "ostrelle/platform/file_kind.h"

namespace ostrelle::tool {
namespace {

bool EndsInSlash(const std::string& name) {
    return !name.empty() && name.back() == '/';
}

// A file's name with a slash after it fails as if the file were a folder on
// the way to another.
bool NamesAFileWithoutTheSlash(std::string name) {
    // "Ostrelle.ini//" becomes "Ostrelle.ini"; a name made only of slashes becomes empty and
    // counts as naming no file.
    while (EndsInSlash(name)) {
        name.pop_back();
    }
    struct stat status {};
    return !name.empty() && ::stat(name.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

FileKindFound KindOfFailure(const std::string& name, int error) {
    switch (error) {
        case ELOOP:
            return {FileKind::LinkLoop, {}};
        case ENOTDIR:
            // "Ostrelle.ini/" after a file gives EndsInSeparator with "/"; "Ostrelle.ini/x", where
            // an earlier part is a file, gives FileOnTheWay.
            return EndsInSlash(name) && NamesAFileWithoutTheSlash(name)
                       ? FileKindFound{FileKind::EndsInSeparator, "/"}
                       : FileKindFound{FileKind::FileOnTheWay, {}};
        case ENOENT: {
            struct stat link {};
            // stat followed the link to nothing, but lstat looks at the name itself, so a link
            // that exists there is a broken one.
            const bool dangling = ::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
            return {dangling ? FileKind::BrokenLink : FileKind::Missing, {}};
        }
        default:
            // Any other errno is passed on as the system's own message.
            return {FileKind::Other, std::strerror(error)};
    }
}

}  // namespace

FileKindFound FindFileKind(const std::filesystem::path& file) {
    const std::string& name = file.native();
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) {
        return KindOfFailure(name, errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return {FileKind::Folder, {}};
    }
    if (S_ISREG(status.st_mode)) {
        return {FileKind::File, {}};
    }
    if (S_ISFIFO(status.st_mode)) {
        return {FileKind::NamedPipe, {}};
    }
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        return {FileKind::Device, {}};
    }
    if (S_ISSOCK(status.st_mode)) {
        return {FileKind::Socket, {}};
    }
    // This is reached only when no mode test matched.
    return {FileKind::Other, "it is no file, folder, pipe or device"};
}

}  // namespace ostrelle::tool

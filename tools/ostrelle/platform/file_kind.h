// What a name given for a file stands for, asked of the operating system when
// the file cannot be read, so that the message names it. Each platform has
// its own (file_kind_posix.cpp, file_kind_win32.cpp); nothing is opened that
// could notice being asked, such as a pipe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace ostrelle::tool {

enum class FileKind : std::uint8_t {
    Missing,
    File,  // a regular file: it exists but could not be read
    Folder,
    NamedPipe,  // a FIFO, or a Windows named pipe
    Device,     // such as /dev/null
    Socket,
    ReservedDevice,   // a name Windows keeps for a device, such as NUL or nul.ini
    LinkLoop,         // symbolic links that lead round in a loop
    BrokenLink,       // a symbolic link to nothing
    EndsInSeparator,  // a name ending in a folder separator that names no folder
    FileOnTheWay,     // a part of the path before the last names a file
    InvalidName,      // characters the system does not take in a name
    Other,
};

struct FileKindFound {
    FileKind kind = FileKind::Other;
    // ReservedDevice: the device, such as "NUL"; EndsInSeparator: the
    // separator; Other: the system's message.
    std::string detail;
};

FileKindFound FindFileKind(const std::filesystem::path& file);

}  // namespace ostrelle::tool

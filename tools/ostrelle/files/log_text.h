// Logs as text: whatever encoding a program wrote them in, read as UTF-8,
// and of a large log only its last lines, numbered as in the whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ostrelle/platform/file_access.h"

namespace ostrelle::tool {

// A log's bytes as UTF-8, without a byte order mark: UTF-16 by its mark or
// by the NULs beside ASCII, UTF-8 by its mark whatever NULs follow, else the
// bytes as they are.
std::string LogText(std::string_view bytes);

struct LogTail {
    std::string text;           // UTF-8, from the start of a line
    std::size_t firstLine = 1;  // the file's number of the text's first line
};

// The last lines of a log of size bytes, at most limit bytes of the file,
// beginning where a line begins: a line cut by the limit is left out. The
// lines before are counted a piece at a time, so that the number stays true
// for a log of any size in bounded memory. Nothing when the file cannot be
// read.
std::optional<LogTail> ReadLogTail(FileAccess& files, const std::filesystem::path& file,
                                   std::uint64_t size, std::size_t limit);

}  // namespace ostrelle::tool

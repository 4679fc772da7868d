#include "ostrelle/platform/read_file.h"

#include <cstdint>

#include "ostrelle/common/paths.h"
#include "platform/input_file.h"

namespace ostrelle::tool {

// The module's reader takes the name as UTF-8, the same text that names the
// file to the tool's writes.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    const std::optional<std::string> name = PathUtf8(path);
    if (!name) {
        return std::nullopt;
    }
    InputFile file = InputFile::OpenSystemFile(*name);
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    // Sized from the file's length, as a string grown by doubling would end
    // up to twice the file; a file that grows meanwhile is still read whole.
    std::string bytes;
    if (const std::optional<std::uint64_t> length = file.Length();
        length && *length < bytes.max_size()) {
        bytes.reserve(static_cast<std::size_t>(*length));
    }
    char block[64 * 1024];
    while (const std::size_t got = file.Read(block, sizeof block)) {
        bytes.append(block, got);
    }
    if (file.Failed()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace ostrelle::tool

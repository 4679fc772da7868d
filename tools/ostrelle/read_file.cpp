#include "read_file.h"

#include "paths.h"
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
    std::string bytes;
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

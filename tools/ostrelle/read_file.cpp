#include "read_file.h"

#include "platform/input_file.h"

namespace ostrelle::tool {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    InputFile file = InputFile::OpenSystemFile(path.string());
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

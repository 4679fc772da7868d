/*
 * Holds scoped file-system helpers: a uniquely named temporary folder deleted on destruction, a
 * current-folder switch undone on destruction, and whole-file read and write.
 */
#include "workspace.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/input_file.h"

namespace ostrelle::tool {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    const fs::path base = fs::temp_directory_path();
    // Tries up to 100 random names; create_directory returns false when the name already exists,
    // so a collision just retries.
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = base / ("ostrelle-" + std::to_string(random()));
        if (fs::create_directory(path_)) {
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder in " + base.string());
}

TemporaryFolder::~TemporaryFolder() {
    // Removal errors are swallowed so the destructor never throws.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

// The old folder is saved before switching; if the switch throws, no restore runs.
WorkingFolder::WorkingFolder(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
}

WorkingFolder::~WorkingFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

std::optional<std::string> ReadWholeFile(const fs::path& path) {
    InputFile file = InputFile::OpenSystemFile(path.string());
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    std::string bytes;
    char block[64 * 1024];
    // A zero-byte read ends the loop; Failed then separates a read error from end of file.
    while (const std::size_t got = file.Read(block, sizeof block)) {
        bytes.append(block, got);
    }
    if (file.Failed()) {
        return std::nullopt;
    }
    return bytes;
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream bad, so this check catches both.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace ostrelle::tool

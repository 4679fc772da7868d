// Reading a player's file whole, as the module opens files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ostrelle::tool {

// The whole file, read as the module opens files (regular files only), or
// nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace ostrelle::tool

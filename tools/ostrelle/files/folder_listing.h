// Finding the parts' names in a game folder, in any case (players copy
// Windows folders), and one folder down, where players often unpack them.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrelle/platform/file_access.h"

namespace ostrelle::tool {

// The entry named name in any case; the exact spelling wins, then the first
// by the listing's order. Only ASCII letters fold: the names looked for are
// ASCII.
const FolderEntry* FindName(const FolderListing& listing, std::string_view name);

// The folders right below the game folder, listed once and only when a part
// is missing.
class FoldersBelow {
  public:
    FoldersBelow(FileAccess& files, std::filesystem::path folder, const FolderListing& top)
        : files_(files), folder_(std::move(folder)), top_(top) {}

    // Where name sits as a file one folder down, relative to the game folder.
    std::optional<std::filesystem::path> Find(std::string_view name);

  private:
    FileAccess& files_;
    std::filesystem::path folder_;
    const FolderListing& top_;
    bool listed_ = false;
    std::vector<std::pair<std::filesystem::path, FolderListing>> below_;
};

}  // namespace ostrelle::tool

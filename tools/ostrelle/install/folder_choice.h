// Which game folder install and uninstall work on: the one named on the
// command line, or the one game the launchers record.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ostrelle/common/result.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/system_settings.h"

namespace ostrelle::tool {

// A game folder the tool knows of, and how it came to know it.
struct FolderFound {
    std::string folder;
    std::string where;  // "command line", "Steam library ...", "Epic Games", ...
};

// The folder to work on, or why there is none, with the folders found either
// way for the report.
struct FolderChoice {
    Result<std::filesystem::path> folder;
    std::vector<FolderFound> found;
};

// The one place that chooses: the folder named on the command line, when one
// is; else the game found where the launchers record it, when there is
// exactly one. With several or none nothing is chosen, and the reason lists
// them, or where the tool looked.
FolderChoice ChooseGameFolder(const std::optional<std::string>& named, const char* command,
                              FileAccess& files, SystemSettings& settings);

}  // namespace ostrelle::tool

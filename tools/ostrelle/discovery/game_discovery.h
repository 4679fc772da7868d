// Where the game is installed, as the launchers that install it record it:
// Steam's libraries, the Rockstar Games Launcher's and the Epic Games
// Launcher's records. A folder counts only when it holds RDR2.exe, and once
// however many records lead to it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/system_places.h"

namespace ostrelle::tool {

struct FoundGame {
    std::filesystem::path folder;  // the one that holds RDR2.exe
    // "Steam library <path>", "Rockstar Games Launcher" or "Epic Games".
    std::string where;
    // For a game from Steam: the Steam folder and the library it sits in,
    // where Proton keeps its prefix.
    std::optional<std::filesystem::path> steamFolder;
    std::optional<std::filesystem::path> steamLibrary;
};

struct Discovery {
    std::vector<FoundGame> games;  // in the order looked: Steam, Rockstar, Epic
    // Every place looked at, with what was missing there, for telling a
    // player where the game was not found.
    std::vector<std::string> looked;
};

// Whether the folder holds RDR2.exe, in any case, as a file.
bool HoldsGame(FileAccess& files, const std::filesystem::path& folder);

// Where the path leads, so that a link and its target count as one; on
// Windows "C:\Steam\" and "c:/steam" are one folder too.
std::string ResolvedFolderKey(FileAccess& files, const std::filesystem::path& path,
                              SystemKind system);

Discovery FindGames(FileAccess& files, Places& places, SystemKind system = ThisSystem());

}  // namespace ostrelle::tool

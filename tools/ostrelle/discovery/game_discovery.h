// Where the game is installed, as the launchers that install it record it:
// Steam's libraries, the Rockstar Games Launcher's and the Epic Games
// Launcher's records, and on Linux Heroic's, which installs Epic's games. A
// folder counts only when it holds RDR2.exe, and once however many records
// lead to it. A record that names the game but leads elsewhere, as out of
// its library, is damaged, and said to be.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/system_settings.h"

namespace ostrelle::tool {

// The game's program: the folder that holds it is the game folder.
inline constexpr char kGameFile[] = "RDR2.exe";

// Where a game found through Heroic was found: wine runs it as Heroic sets it.
inline constexpr char kHeroic[] = "Heroic (Epic Games)";

struct FoundGame {
    std::filesystem::path folder;  // the one that holds RDR2.exe
    // "Steam library <path>", "Rockstar Games Launcher", "Epic Games" or
    // kHeroic.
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
    // The launchers' files and records that are damaged: which, and why.
    std::vector<std::string> damaged;
};

// Whether the folder holds RDR2.exe, in any case, as a file.
bool HoldsGame(const FolderListing& listing);
bool HoldsGame(FileAccess& files, const std::filesystem::path& folder);

// Where the path leads, so that a link and its target count as one; on
// Windows "C:\Steam\" and "c:/steam" are one folder too.
std::string ResolvedFolderKey(FileAccess& files, const std::filesystem::path& path,
                              SystemKind system);

Discovery FindGames(FileAccess& files, SystemSettings& settings, SystemKind system = ThisSystem());

}  // namespace ostrelle::tool

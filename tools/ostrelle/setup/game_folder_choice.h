// Which game folder the players' window opens on: its own, when the player
// put it into the game folder, else the one game the launchers record.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "ostrelle/install/folder_choice.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/system_settings.h"

namespace ostrelle::tool {

enum class FolderOrigin : std::uint8_t {
    OwnFolder,  // the program's own folder holds the game
    Launcher,   // the one game a launcher records
    Several,    // the launchers record more than one: the player chooses
    None,       // none found: the player browses for it
    Named,      // named when the program was started
};

struct SetupFolder {
    std::optional<std::filesystem::path> folder;  // unless Several or None
    FolderOrigin origin = FolderOrigin::None;
    std::vector<FolderFound> found;  // the launchers' games, as install finds them
};

// The launchers are asked only when the own folder holds no game, as install
// asks them (ChooseGameFolder).
SetupFolder ChooseSetupFolder(FileAccess& files, SystemSettings& settings,
                              const std::filesystem::path& ownFolder);

}  // namespace ostrelle::tool

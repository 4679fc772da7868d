/*
 * Picks the folder the players' window opens on: its own folder when that holds the game, else
 * what ChooseGameFolder picks for install, keeping the launchers' finds for the list.
 */
#include "ostrelle/setup/game_folder_choice.h"

#include "ostrelle/discovery/game_discovery.h"

namespace ostrelle::tool {

SetupFolder ChooseSetupFolder(FileAccess& files, SystemSettings& settings,
                              const std::filesystem::path& ownFolder) {
    SetupFolder setup;
    if (HoldsGame(files, ownFolder)) {
        setup.folder = ownFolder;
        setup.origin = FolderOrigin::OwnFolder;
        return setup;
    }
    FolderChoice choice = ChooseGameFolder(std::nullopt, "install", files, settings);
    setup.found = std::move(choice.found);
    if (choice.folder.HasValue()) {
        setup.folder = std::move(choice.folder.Value());
        setup.origin = FolderOrigin::Launcher;
    } else {
        // With no folder, any finds mean the player picks among them, and none means Browse.
        setup.origin = setup.found.empty() ? FolderOrigin::None : FolderOrigin::Several;
    }
    return setup;
}

}  // namespace ostrelle::tool

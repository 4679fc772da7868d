#include "ostrelle/install/folder_choice.h"

#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/discovery/game_discovery.h"

namespace ostrelle::tool {

FolderChoice ChooseGameFolder(const std::optional<std::string>& named, const char* command,
                              FileAccess& files, SystemSettings& settings) {
    FolderChoice choice;
    if (named) {
        choice.folder = PathFromUtf8(*named);
        choice.found.push_back({*named, "command line"});
        return choice;
    }
    const Discovery discovery = FindGames(files, settings);
    for (const FoundGame& game : discovery.games) {
        choice.found.push_back({PathText(game.folder), game.where});
    }
    const std::string nameIt = std::string("ostrelle ") + command + " GAME_FOLDER";
    if (discovery.games.size() == 1) {
        choice.folder = discovery.games.front().folder;
    } else if (discovery.games.empty()) {
        choice.reason = "found no game folder; looked at:\n";
        for (const std::string& place : discovery.looked) {
            choice.reason += "  " + place + '\n';
        }
        for (const std::string& damaged : discovery.damaged) {
            choice.reason += damaged + '\n';
        }
        choice.reason += std::string("name the folder that holds ") + kGameFile + ": " + nameIt;
    } else {
        choice.reason = "found the game in more than one folder:\n";
        for (const FolderFound& found : choice.found) {
            choice.reason += "  " + PrintableWhole(found.folder) + "  (" + found.where + ")\n";
        }
        choice.reason += "name the one to use: " + nameIt;
    }
    return choice;
}

}  // namespace ostrelle::tool

/*
 * Picks the game folder for a command. A folder named on the command line wins. Otherwise the
 * games found in the launchers' records are used, but only when there is exactly one. With none or
 * several, the result is an error whose text lists where the tool looked, or the candidates, and
 * says how to name the folder.
 */
#include "ostrelle/install/folder_choice.h"

#include <utility>

#include "ostrelle/common/exit_status.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/discovery/game_discovery.h"

namespace ostrelle::tool {

FolderChoice ChooseGameFolder(const std::optional<std::string>& named, const char* command,
                              FileAccess& files, SystemSettings& settings) {
    if (named) {
        // The named folder is taken as given, without checking it, and is recorded as found on the
        // command line.
        return {PathFromUtf8(*named), {{*named, "command line"}}};
    }
    const Discovery discovery = FindGames(files, settings);
    std::vector<FolderFound> found;
    for (const FoundGame& game : discovery.games) {
        found.push_back({PathText(game.folder), game.where});
    }
    // found is kept in every case, so the report can list the candidates even when the choice
    // fails.
    if (discovery.games.size() == 1) {
        return {discovery.games.front().folder, std::move(found)};
    }
    const std::string nameIt = std::string("ostrelle ") + command + " GAME_FOLDER";
    std::string reason;
    if (discovery.games.empty()) {
        reason = "found no game folder; looked at:\n";
        for (const std::string& place : discovery.looked) {
            reason += "  " + place + '\n';
        }
        for (const std::string& damaged : discovery.damaged) {
            reason += damaged + '\n';
        }
        // Damaged records follow the places looked at, and the line telling how to name the folder
        // comes last.
        reason += std::string("name the folder that holds ") + kGameFile + ": " + nameIt;
    } else {
        reason = "found the game in more than one folder:\n";
        for (const FolderFound& game : found) {
            reason += "  " + PrintableWhole(game.folder) + "  (" + game.where + ")\n";
        }
        reason += "name the one to use: " + nameIt;
    }
    // CannotGoAhead carries the reason; the caller gets found as well.
    return {Error{ExitStatus::CannotGoAhead, std::move(reason)}, std::move(found)};
}

}  // namespace ostrelle::tool

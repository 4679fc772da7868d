/*
 * Holds the steps install and uninstall share in the game folder. FindObstacle reports what the
 * system says is in the way, and Obstructed and ListGameFolder turn it into a message that says
 * what to do. NameInFolder reuses the spelling a file already has in the listing. BeginReport
 * starts every report. ClearLeftovers runs after the copies, looks into the folder once more and
 * removes each leftover file.
 */
#include "ostrelle/install/folder_steps.h"

#include "ostrelle/common/paths.h"
#include "ostrelle/discovery/game_discovery.h"
#include "ostrelle/doctor/module_copies.h"
#include "ostrelle/files/folder_listing.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

std::string CloseTheGame(const std::string& name) {
    return name +
           " is in use, most likely by the running game: close the game first, then run "
           "ostrelle again; nothing was changed";
}

}  // namespace

std::optional<std::string> Obstructed(FileWriter& writer, const fs::path& path,
                                      const std::string& name, Intent intent, const char* doing) {
    // Nothing is returned only when the writer finds no obstacle; an Other obstacle still gives a
    // message built from the system's text.
    const ObstacleFound found = writer.FindObstacle(path, intent);
    switch (found.kind) {
        case Obstacle::None:
            return std::nullopt;
        case Obstacle::InUse:
            return CloseTheGame(name);
        case Obstacle::ReadOnly:
            return name + " is read-only, so it cannot be " + doing +
                   ": right-click it in Explorer, choose Properties, clear Read-only and press "
                   "OK, then run ostrelle again; nothing was changed";
        case Obstacle::AccessDenied:
            // The wording depends on the intent: Read becomes "read", and any other intent becomes
            // "change".
            return "this account may not " +
                   std::string(intent == Intent::Read ? "read " : "change ") + name + " (" +
                   found.system +
                   "): give it the permission (on Windows: the file's Properties, Security), or "
                   "run ostrelle as an account that has it; nothing was changed";
        case Obstacle::Other:
            break;
    }
    return "cannot open " + name + ": " + found.system + "; nothing was changed";
}

std::optional<FolderListing> ListGameFolder(FileAccess& files, FileWriter& writer,
                                            const fs::path& game, std::string& error) {
    FolderListing listing = files.ListFolder(game);
    if (!listing.listed) {
        const std::string folder = "the game folder " + PathText(game);
        // The obstacle is only looked up to word the error; the listing's own error is used when
        // neither case applies.
        const ObstacleFound found = writer.FindObstacle(game, Intent::Read);
        if (found.kind == Obstacle::InUse) {
            error = folder + " is held open by another program (" + found.system +
                    "): close the game, and programs that look into the folder, then run "
                    "ostrelle again; nothing was changed";
        } else if (found.kind == Obstacle::AccessDenied) {
            error = "this account may not look into " + folder + " (" + found.system +
                    "): give it the permission, or run ostrelle as an account that has it";
        } else {
            error = "cannot look into " + PathText(game) + ": " + listing.error;
        }
        return std::nullopt;
    }
    // A folder that lists fine but has no game file is refused, so nothing is written into the
    // wrong folder.
    if (!HoldsGame(listing)) {
        error = PathText(game) + " holds no " + kGameFile +
                ", so it is not the game's folder: name the folder " + kGameFile + " is in";
        return std::nullopt;
    }
    return listing;
}

std::string NameInFolder(const FolderListing& listing, const char* name) {
    const FolderEntry* entry = FindName(listing, name);
    // An existing entry keeps its spelling in the folder, so a replace targets that file rather
    // than a second one with other case.
    return entry ? PathText(entry->name) : std::string(name);
}

InstallReport BeginReport(const InstallRequest& request, InstallKind kind) {
    InstallReport report;
    report.kind = kind;
    report.dryRun = request.dryRun;
    report.folder = PathText(request.game);
    report.found = request.found;
    // A folder given directly, with nothing found, is reported as coming from the command line.
    if (report.found.empty()) {
        report.found.push_back({report.folder, "command line"});
    }
    return report;
}

void ClearLeftovers(FileAccess& files, FileWriter& writer, const InstallRequest& request,
                    InstallReport& report) {
    // The folder is listed again here, so files written earlier in this run are seen too.
    for (const FolderEntry& entry : files.ListFolder(request.game).entries) {
        const std::string name = PathText(entry.name);
        if (entry.kind != EntryKind::File || !IsLeftover(name)) {
            continue;
        }
        const fs::path file = request.game / entry.name;
        if (!request.dryRun) {
            writer.Remove(file);
        }
        // The file is looked at after Remove: one still there, as when it is in use, is reported
        // as Left. On a dry run each leftover is reported as Removed.
        const bool left = !request.dryRun && writer.State(file).has_value();
        report.files.push_back({name, left ? FileAction::Left : FileAction::Removed});
    }
}

}  // namespace ostrelle::tool

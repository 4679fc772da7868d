#include "ostrelle/install/install.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <utility>

#include "ostrelle/common/exit_status.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/discovery/game_discovery.h"
#include "ostrelle/doctor/folder_listing.h"
#include "ostrelle/doctor/game_parts.h"
#include "ostrelle/doctor/module_copies.h"
#include "ostrelle/doctor/pe_version.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

constexpr char kModuleName[] = "Ostrelle.asi";
constexpr char kIniName[] = "Ostrelle.ini";
constexpr char kToolName[] = "ostrelle.exe";
constexpr int kNamesTried = 100;
constexpr int kReadsTried = 3;

// One file of the package and where it goes.
struct PlannedCopy {
    std::string name;  // as spelt in the game folder, or the package's name when absent
    std::string bytes;
    FileState like;
    FileAction action = FileAction::Copied;
    FileAsRead present;  // what the game folder holds, when it is replaced
};

std::string CloseTheGame(const std::string& name) {
    return name +
           " is in use, most likely by the running game: close the game first, then run "
           "ostrelle again; nothing was changed";
}

// What the system says stops name from being read, or replaced or removed
// (`doing`), in words that say what to do; nothing when it names nothing.
std::optional<std::string> Obstructed(const fs::path& path, const std::string& name, Intent intent,
                                      const char* doing) {
    const ObstacleFound found = FindObstacle(path, intent);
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

// The game folder's listing, or why it is no game folder.
std::optional<FolderListing> ListGameFolder(FileAccess& files, const fs::path& game,
                                            std::string& error) {
    FolderListing listing = files.ListFolder(game);
    if (!listing.listed) {
        const std::string folder = "the game folder " + PathText(game);
        const ObstacleFound found = FindObstacle(game, Intent::Read);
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
    const FolderEntry* program = FindName(listing, "RDR2.exe");
    if (program == nullptr || program->kind != EntryKind::File) {
        error = PathText(game) +
                " holds no RDR2.exe, so it is not the game's folder: name the folder RDR2.exe "
                "is in";
        return std::nullopt;
    }
    return listing;
}

// The name an entry has in the folder, or the name itself when there is none.
std::string NameInFolder(const FolderListing& listing, const char* name) {
    const FolderEntry* entry = FindName(listing, name);
    return entry ? PathText(entry->name) : std::string(name);
}

// The bytes with the file's state around the read, read again when another
// program wrote meanwhile; the replace compares them once more. Nothing when
// the file cannot be read.
std::optional<FileAsRead> ReadWithState(FileAccess& files, FileWriter& writer,
                                        const fs::path& file) {
    FileAsRead read;
    for (int attempt = 0; attempt < kReadsTried; ++attempt) {
        const std::optional<FileState> before = writer.State(file);
        std::optional<std::string> bytes = files.ReadWhole(file);
        if (!bytes) {
            return std::nullopt;
        }
        read.bytes = std::move(*bytes);
        const std::optional<FileState> after = writer.State(file);
        read.state = after.value_or(FileState{});
        if (before && after && before->SameStamp(*after)) {
            break;
        }
    }
    return read;
}

// The copy's bytes beside the old file first, then in its place in one step:
// the game never sees half a module.
bool ReplaceAtomically(FileWriter& writer, const fs::path& target, const PlannedCopy& copy,
                       std::string& error) {
    for (int number = 0; number < kNamesTried; ++number) {
        fs::path fresh = target;
        fresh += ".new" + (number > 0 ? std::to_string(number) : std::string());
        std::string why;
        switch (writer.CreateNew(fresh, copy.bytes, copy.present.state, why)) {
            case FileWriter::Created::NameTaken:
                continue;
            case FileWriter::Created::Failed:
                error = "cannot write " + PathText(fresh) + ": " + why;
                return false;
            case FileWriter::Created::Yes:
                break;
        }
        const FileWriter::Written written = writer.Replace(fresh, target, copy.present, why);
        if (written == FileWriter::Written::Yes) {
            return true;
        }
        writer.Remove(fresh);
        if (written == FileWriter::Written::Changed) {
            error = copy.name + " changed while it was being replaced; run ostrelle again";
        } else {
            error = Obstructed(target, copy.name, Intent::Replace, "replaced")
                        .value_or("cannot replace " + copy.name + ": " + why);
        }
        return false;
    }
    error = "cannot write beside " + copy.name + ": the names for a new copy are taken";
    return false;
}

// A package file, or why it cannot be installed.
std::optional<PlannedCopy> ReadPackageFile(FileAccess& files, FileWriter& writer,
                                           const fs::path& file, std::string& error) {
    const std::optional<std::string> bytes = files.ReadWhole(file);
    if (!bytes) {
        error = "the package has no " + PathText(file.filename()) + " in " +
                PathText(file.parent_path()) +
                ": run ostrelle from the folder the release was unpacked in";
        return std::nullopt;
    }
    PlannedCopy copy;
    copy.bytes = *bytes;
    copy.like = writer.State(file).value_or(FileState{});
    return copy;
}

// Plans a program or library: copied when absent, replaced when it differs.
std::optional<PlannedCopy> PlanCopy(FileAccess& files, FileWriter& writer,
                                    const FolderListing& listing, const fs::path& game,
                                    const char* name, PlannedCopy copy, std::string& error) {
    copy.name = NameInFolder(listing, name);
    const FolderEntry* entry = FindName(listing, name);
    if (entry == nullptr) {
        copy.action = FileAction::Copied;
        return copy;
    }
    if (entry->kind != EntryKind::File) {
        error = copy.name + " in " + PathText(game) + " is no file: move it away first";
        return std::nullopt;
    }
    std::optional<FileAsRead> present = ReadWithState(files, writer, game / entry->name);
    if (!present) {
        // Unread, it could only be replaced blind, or refused later as changed.
        error =
            Obstructed(game / entry->name, copy.name, Intent::Read, "read")
                .value_or("cannot read " + copy.name + " in " + PathText(game) +
                          ": check its permissions, then run ostrelle again; nothing was changed");
        return std::nullopt;
    }
    copy.present = std::move(*present);
    copy.action = copy.present.bytes == copy.bytes ? FileAction::Unchanged : FileAction::Replaced;
    return copy;
}

bool Carry(FileWriter& writer, const fs::path& game, const PlannedCopy& copy, std::string& error) {
    const fs::path target = game / PathFromUtf8(copy.name);
    if (copy.action == FileAction::Replaced) {
        return ReplaceAtomically(writer, target, copy, error);
    }
    std::string why;
    if (writer.CreateNew(target, copy.bytes, copy.like, why) != FileWriter::Created::Yes) {
        error = "cannot write " + copy.name + " in " + PathText(game) +
                (why.empty() ? ": another program made it meanwhile" : ": " + why);
        return false;
    }
    return true;
}

// The module when it sits in scripts/ alone, where the ASI loader loads it
// all the same: '/' between the names.
std::optional<std::string> MisplacedInScripts(const DoctorReport& report) {
    for (const PartReport& part : report.parts) {
        if (part.part != "module" || part.state != PartState::Misplaced) {
            continue;
        }
        const fs::path there = PathFromUtf8(part.elsewhere);
        if (EqualsIgnoringCase(PathText(there.parent_path()), "scripts")) {
            return PathText(there.parent_path()) + "/" + PathText(there.filename());
        }
    }
    return std::nullopt;
}

// Every file the ASI loader would load that is Ostrelle: the module in place,
// under its own name or another, one in scripts/ alone, and every copy.
std::vector<std::string> ModulesLoaded(const DoctorReport& report) {
    std::vector<std::string> loaded;
    const auto add = [&](const std::string& name) {
        if (std::none_of(loaded.begin(), loaded.end(),
                         [&](const std::string& had) { return EqualsIgnoringCase(had, name); })) {
            loaded.push_back(name);
        }
    };
    // One that cannot be read may be held by the game: the removal says.
    const PartReport& module = report.parts.at(static_cast<std::size_t>(Role::Module));
    if (module.state == PartState::Found || module.state == PartState::Unreadable) {
        add(module.file);
    }
    if (const std::optional<std::string> there = MisplacedInScripts(report)) {
        add(*there);
    }
    for (const std::string& copy : report.copies) {
        add(copy);
    }
    return loaded;
}

// The old files earlier replaces left, removed now that they are free; one
// still in use, as the one this run's replace left while the game runs,
// stays and is said to.
void ClearLeftovers(FileAccess& files, FileWriter& writer, const fs::path& game, bool dryRun,
                    InstallRun& run) {
    for (const FolderEntry& entry : files.ListFolder(game).entries) {
        const std::string name = PathText(entry.name);
        if (entry.kind != EntryKind::File || !IsLeftover(name)) {
            continue;
        }
        if (!dryRun) {
            writer.Remove(game / entry.name);
        }
        const bool left = !dryRun && writer.State(game / entry.name).has_value();
        run.files.push_back({name, left ? FileAction::Left : FileAction::Removed});
    }
}

InstallRun Begun(const InstallRequest& request, bool uninstall) {
    InstallRun run;
    run.uninstall = uninstall;
    run.dryRun = request.dryRun;
    run.folder = PathText(request.game);
    run.found = request.found;
    if (run.found.empty()) {
        run.found.push_back({run.folder, "command line"});
    }
    return run;
}

}  // namespace

FolderChoice ChooseGameFolder(const std::optional<std::string>& named, const char* command,
                              FileAccess& files, Places& places) {
    FolderChoice choice;
    if (named) {
        choice.folder = PathFromUtf8(*named);
        choice.found.push_back({*named, "command line"});
        return choice;
    }
    const Discovery discovery = FindGames(files, places);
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
        choice.reason += "name the folder that holds RDR2.exe: " + nameIt;
    } else {
        choice.reason = "found the game in more than one folder:\n";
        for (const FolderFound& found : choice.found) {
            choice.reason += "  " + PrintableWhole(found.folder) + "  (" + found.where + ")\n";
        }
        choice.reason += "name the one to use: " + nameIt;
    }
    return choice;
}

const char* ActionName(FileAction action) {
    switch (action) {
        case FileAction::Copied:
            return "copied";
        case FileAction::Replaced:
            return "replaced";
        case FileAction::Kept:
            return "kept";
        case FileAction::Removed:
            return "removed";
        case FileAction::Left:
            return "left";
        case FileAction::Unchanged:
            break;
    }
    return "unchanged";
}

int InstallRun::ExitStatus() const {
    if (!error.empty()) {
        return ExitCode(ExitStatus::CannotGoAhead);
    }
    return uninstall || !doctor ? ExitCode(ExitStatus::AllWell) : doctor->ExitStatus();
}

InstallRun Install(FileAccess& files, FileWriter& writer, const InstallRequest& request) {
    InstallRun run = Begun(request, false);
    const std::optional<FolderListing> listing = ListGameFolder(files, request.game, run.error);
    if (!listing) {
        return run;
    }
    std::optional<PlannedCopy> module =
        ReadPackageFile(files, writer, request.package / kModuleName, run.error);
    if (!module) {
        return run;
    }
    if (ReadImageVersion(module->bytes).kind == ImageKind::NotPe) {
        run.error = PathText(request.package / kModuleName) +
                    " is no Windows library: unpack the release again";
        return run;
    }
    std::optional<PlannedCopy> ini =
        ReadPackageFile(files, writer, request.package / kIniName, run.error);
    if (!ini) {
        return run;
    }
    std::vector<PlannedCopy> plan;
    const auto planned =
        PlanCopy(files, writer, *listing, request.game, kModuleName, std::move(*module), run.error);
    if (!planned) {
        return run;
    }
    plan.push_back(*planned);
    ini->name = NameInFolder(*listing, kIniName);
    ini->action = FindName(*listing, kIniName) ? FileAction::Kept : FileAction::Copied;
    plan.push_back(std::move(*ini));
    if (request.tool) {
        std::optional<PlannedCopy> tool = ReadPackageFile(files, writer, *request.tool, run.error);
        if (!tool) {
            return run;
        }
        tool =
            PlanCopy(files, writer, *listing, request.game, kToolName, std::move(*tool), run.error);
        if (!tool) {
            return run;
        }
        plan.push_back(std::move(*tool));
    }
    // Every file that would be replaced is free, or nothing is changed.
    for (const PlannedCopy& copy : plan) {
        if (copy.action != FileAction::Replaced) {
            continue;
        }
        if (auto obstacle = Obstructed(request.game / PathFromUtf8(copy.name), copy.name,
                                       Intent::Replace, "replaced")) {
            run.error = std::move(*obstacle);
            return run;
        }
    }
    for (const PlannedCopy& copy : plan) {
        const bool writes =
            copy.action == FileAction::Copied || copy.action == FileAction::Replaced;
        if (writes && !request.dryRun && !Carry(writer, request.game, copy, run.error)) {
            return run;
        }
        run.files.push_back({copy.name, copy.action});
    }
    ClearLeftovers(files, writer, request.game, request.dryRun, run);
    run.doctor = Diagnose(files, request.game, request.toolVersion, request.steam, request.heroic);
    return run;
}

InstallRun Uninstall(FileAccess& files, FileWriter& writer, const InstallRequest& request) {
    InstallRun run = Begun(request, true);
    const std::optional<FolderListing> listing = ListGameFolder(files, request.game, run.error);
    if (!listing) {
        return run;
    }
    const DoctorReport before = Diagnose(files, request.game, request.toolVersion);
    const std::vector<std::string> removed = ModulesLoaded(before);
    for (const std::string& name : removed) {
        if (auto obstacle =
                Obstructed(request.game / PathFromUtf8(name), name, Intent::Replace, "removed")) {
            run.error = std::move(*obstacle);
            return run;
        }
    }
    for (const std::string& name : removed) {
        const fs::path file = request.game / PathFromUtf8(name);
        if (!request.dryRun) {
            writer.Remove(file);
            if (writer.State(file)) {
                run.error = Obstructed(file, name, Intent::Replace, "removed")
                                .value_or("cannot remove " + name + " from " + run.folder +
                                          ": it may be in use by the running game; close the "
                                          "game first, then run ostrelle again");
                return run;
            }
        }
        run.files.push_back({name, FileAction::Removed});
    }
    ClearLeftovers(files, writer, request.game, request.dryRun, run);
    const PartReport& module = before.parts.at(static_cast<std::size_t>(Role::Module));
    if (module.state == PartState::NotOstrelle) {
        run.files.push_back({module.file, FileAction::Kept});
    }
    if (FindName(*listing, kIniName) != nullptr) {
        run.files.push_back({NameInFolder(*listing, kIniName), FileAction::Kept});
    }
    run.doctor = request.dryRun ? before : Diagnose(files, request.game, request.toolVersion);
    return run;
}

InstallRun InstallInto(const InstallContext& context, const FolderChoice& choice, bool uninstall,
                       bool dryRun) {
    InstallRequest request;
    request.game = choice.folder.value();
    request.found = choice.found;
    request.package = context.package;
    request.tool = context.tool;
    request.dryRun = dryRun;
    request.toolVersion = context.toolVersion;
    request.steam = FindSteamLaunch(context.files, context.places, request.game);
    if (!request.steam) {
        request.heroic = FindHeroicLaunch(context.files, context.places, request.game);
    }
    return uninstall ? Uninstall(context.files, context.writer, request)
                     : Install(context.files, context.writer, request);
}

InstallRun NotChosen(const FolderChoice& choice, bool uninstall, bool dryRun) {
    InstallRun run;
    run.uninstall = uninstall;
    run.dryRun = dryRun;
    run.found = choice.found;
    run.error = choice.reason;
    return run;
}

FolderChoice AskWhichFolder(const FolderChoice& choice, std::istream& answers, std::ostream& out) {
    out << "found the game in more than one folder:\n";
    for (std::size_t at = 0; at < choice.found.size(); ++at) {
        out << "  " << at + 1 << ". " << PrintableWhole(choice.found[at].folder) << "  ("
            << choice.found[at].where << ")\n";
    }
    std::string answer;
    while (true) {
        out << "Type the number of the one to use and press Enter (Enter alone stops): "
            << std::flush;
        if (std::getline(answers, answer) && answer.ends_with('\r')) {
            answer.pop_back();
        }
        if (!answers || TrimBlanks(answer).empty()) {
            out << '\n';
            return choice;
        }
        const std::string_view number = TrimBlanks(answer);
        std::size_t chosen = 0;
        const char* const end = number.data() + number.size();
        const auto [stop, error] = std::from_chars(number.data(), end, chosen);
        if (error == std::errc() && stop == end && chosen >= 1 && chosen <= choice.found.size()) {
            FolderChoice made;
            made.found = {choice.found[chosen - 1]};
            made.folder = PathFromUtf8(made.found.front().folder);
            return made;
        }
        out << Printable(number) << " is not one of the numbers 1 to " << choice.found.size()
            << '\n';
    }
}

}  // namespace ostrelle::tool

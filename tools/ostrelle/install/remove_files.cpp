// Uninstall: every file of Ostrelle's that the ASI loader would load taken
// out of the game folder, and nothing changed when one of them cannot be.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/doctor/game_parts.h"
#include "ostrelle/files/folder_listing.h"
#include "ostrelle/install/folder_steps.h"
#include "ostrelle/install/install.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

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

}  // namespace

InstallReport Uninstall(FileAccess& files, FileWriter& writer, const InstallRequest& request) {
    InstallReport report = BeginReport(request, InstallKind::Uninstall);
    const std::optional<FolderListing> listing =
        ListGameFolder(files, writer, request.game, report.error);
    if (!listing) {
        return report;
    }
    const DoctorReport before = Diagnose(files, request.game, request.package.toolVersion);
    const std::vector<std::string> removed = ModulesLoaded(before);
    for (const std::string& name : removed) {
        if (auto obstacle = Obstructed(writer, request.game / PathFromUtf8(name), name,
                                       Intent::Replace, "removed")) {
            report.error = std::move(*obstacle);
            return report;
        }
    }
    for (const std::string& name : removed) {
        const fs::path file = request.game / PathFromUtf8(name);
        if (!request.dryRun) {
            writer.Remove(file);
            if (writer.State(file)) {
                report.error = Obstructed(writer, file, name, Intent::Replace, "removed")
                                   .value_or("cannot remove " + name + " from " + report.folder +
                                             ": it may be in use by the running game; close the "
                                             "game first, then run ostrelle again");
                return report;
            }
        }
        report.files.push_back({name, FileAction::Removed});
    }
    ClearLeftovers(files, writer, request, report);
    const PartReport& module = before.parts.at(static_cast<std::size_t>(Role::Module));
    if (module.state == PartState::NotOstrelle) {
        report.files.push_back({module.file, FileAction::Kept});
    }
    if (FindName(*listing, kConfigurationFile) != nullptr) {
        report.files.push_back({NameInFolder(*listing, kConfigurationFile), FileAction::Kept});
    }
    report.doctor =
        request.dryRun ? before : Diagnose(files, request.game, request.package.toolVersion);
    return report;
}

}  // namespace ostrelle::tool

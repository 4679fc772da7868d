// Install: the package's files copied into the game folder, a file that
// differs replaced in one step, and nothing changed when one of them cannot
// be.
#include <utility>
#include <vector>

#include "ostrelle/common/paths.h"
#include "ostrelle/doctor/game_parts.h"
#include "ostrelle/files/folder_listing.h"
#include "ostrelle/files/pe_version.h"
#include "ostrelle/install/folder_steps.h"
#include "ostrelle/install/install.h"
#include "ostrelle/platform/safe_write.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

constexpr char kToolName[] = "ostrelle.exe";

// One file of the package and where it goes.
struct PlannedCopy {
    std::string name;  // as spelt in the game folder, or the package's name when absent
    std::string bytes;
    FileState like;
    FileAction action = FileAction::Copied;
    FileAsRead present;  // what the game folder holds, when it is replaced
};

// The bytes with the file's state around the read; the replace compares them
// once more. Nothing when the file cannot be read.
std::optional<FileAsRead> ReadWithState(FileAccess& files, FileWriter& writer,
                                        const fs::path& file) {
    return ReadHoldingStill(writer, file, [&] { return files.ReadWhole(file); });
}

// The copy's bytes beside the old file first, then in its place in one step:
// the game never sees half a module.
bool ReplaceAtomically(FileWriter& writer, const fs::path& target, const PlannedCopy& copy,
                       std::string& error) {
    const CreatedUnderFreeName fresh =
        CreateUnderFreeName(writer, target, ".new", copy.bytes, copy.present.state);
    switch (fresh.outcome) {
        case CreatedUnderFreeName::Outcome::AllTaken:
            error = "cannot write beside " + copy.name + ": the names for a new copy are taken";
            return false;
        case CreatedUnderFreeName::Outcome::Failed:
            error = "cannot write " + PathText(fresh.path) + ": " + fresh.why;
            return false;
        case CreatedUnderFreeName::Outcome::Created:
            break;
    }
    std::string why;
    const FileWriter::Written written = writer.Replace(fresh.path, target, copy.present, why);
    if (written == FileWriter::Written::Yes) {
        return true;
    }
    writer.Remove(fresh.path);
    if (written == FileWriter::Written::Changed) {
        error = copy.name + " changed while it was being replaced; run ostrelle again";
    } else {
        error = Obstructed(writer, target, copy.name, Intent::Replace, "replaced")
                    .value_or("cannot replace " + copy.name + ": " + why);
    }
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
            Obstructed(writer, game / entry->name, copy.name, Intent::Read, "read")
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

// What install would do with each package file, or nothing, with why, when
// one of them cannot be installed.
std::optional<std::vector<PlannedCopy>> Plan(FileAccess& files, FileWriter& writer,
                                             const InstallRequest& request,
                                             const FolderListing& listing, std::string& error) {
    const InstallPackage& package = request.package;
    std::optional<PlannedCopy> module =
        ReadPackageFile(files, writer, package.folder / kModuleFile, error);
    if (!module) {
        return std::nullopt;
    }
    if (ReadImageVersion(module->bytes).kind == ImageKind::NotPe) {
        error = PathText(package.folder / kModuleFile) +
                " is no Windows library: unpack the release again";
        return std::nullopt;
    }
    std::optional<PlannedCopy> ini =
        ReadPackageFile(files, writer, package.folder / kConfigurationFile, error);
    if (!ini) {
        return std::nullopt;
    }
    std::vector<PlannedCopy> plan;
    std::optional<PlannedCopy> planned =
        PlanCopy(files, writer, listing, request.game, kModuleFile, std::move(*module), error);
    if (!planned) {
        return std::nullopt;
    }
    plan.push_back(std::move(*planned));
    ini->name = NameInFolder(listing, kConfigurationFile);
    ini->action = FindName(listing, kConfigurationFile) ? FileAction::Kept : FileAction::Copied;
    plan.push_back(std::move(*ini));
    if (package.tool) {
        std::optional<PlannedCopy> tool = ReadPackageFile(files, writer, *package.tool, error);
        if (!tool) {
            return std::nullopt;
        }
        tool = PlanCopy(files, writer, listing, request.game, kToolName, std::move(*tool), error);
        if (!tool) {
            return std::nullopt;
        }
        plan.push_back(std::move(*tool));
    }
    return plan;
}

// Every file that would be replaced is free, or nothing is changed.
bool AllReplaceable(FileWriter& writer, const fs::path& game, const std::vector<PlannedCopy>& plan,
                    std::string& error) {
    for (const PlannedCopy& copy : plan) {
        if (copy.action != FileAction::Replaced) {
            continue;
        }
        if (auto obstacle = Obstructed(writer, game / PathFromUtf8(copy.name), copy.name,
                                       Intent::Replace, "replaced")) {
            error = std::move(*obstacle);
            return false;
        }
    }
    return true;
}

}  // namespace

InstallReport Install(FileAccess& files, FileWriter& writer, const InstallRequest& request) {
    InstallReport report = BeginReport(request, InstallKind::Install);
    const std::optional<FolderListing> listing =
        ListGameFolder(files, writer, request.game, report.error);
    if (!listing) {
        return report;
    }
    const std::optional<std::vector<PlannedCopy>> plan =
        Plan(files, writer, request, *listing, report.error);
    if (!plan || !AllReplaceable(writer, request.game, *plan, report.error)) {
        return report;
    }
    for (const PlannedCopy& copy : *plan) {
        const bool writes =
            copy.action == FileAction::Copied || copy.action == FileAction::Replaced;
        if (writes && !request.dryRun && !Carry(writer, request.game, copy, report.error)) {
            return report;
        }
        report.files.push_back({copy.name, copy.action});
    }
    ClearLeftovers(files, writer, request, report);
    report.doctor = Diagnose(files, request.game, request.package.toolVersion, request.steam,
                             request.heroic, request.lastPlayed);
    return report;
}

}  // namespace ostrelle::tool

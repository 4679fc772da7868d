/*
 * Decides which other .asi files in the game folder are Ostrelle again, and what the report says
 * of them. FindCopies runs after the parts are examined. It records every copy's name in
 * report.copies and, when no module is in place or loaded, promotes the first copy to the module
 * part. WarnOfCopies must run later, once the host log is in the report, because every warning
 * says whether that log shows more than one registration.
 */
#include "ostrelle/doctor/copy_verdicts.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/doctor/verdict_support.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// A copy that the host's log shows registered: a second registration of the
// module's own name, or one under the copy's name.
bool LogConfirms(const HostLog& log, const std::vector<std::string>& copies) {
    // More than one registration under the module's own name confirms a copy by itself, whatever
    // the copies are called.
    if (log.moduleRegistrations > 1) {
        return true;
    }
    // Otherwise some script in the log must match a copy's file name, case aside, and a script
    // with the module's own name never counts. For "scripts/Copy.asi" only "Copy.asi" is compared.
    // With no slash, rfind gives npos, npos + 1 wraps to 0, and the whole name is used.
    return std::any_of(log.scripts.begin(), log.scripts.end(), [&](const std::string& script) {
        return std::any_of(copies.begin(), copies.end(), [&](const std::string& copy) {
            return !EqualsIgnoringCase(script, ModuleFileName()) &&
                   EqualsIgnoringCase(script, std::string_view(copy).substr(copy.rfind('/') + 1));
        });
    });
}

// What a copy is beside the module in place, name.
std::string CopyKind(const ModuleCopy& copy, const std::string& name,
                     const std::optional<FileVersion>& reference) {
    if (copy.sameBytes) {
        return "a second copy of " + name;
    }
    const std::string version = " (version " + copy.image.version.Text() + ")";
    // With no reference version a copy is never called older; a copy whose version is equal or
    // newer is "another copy".
    if (reference && copy.image.version.parts < reference->parts) {
        return "an older copy of Ostrelle" + version;
    }
    return "another copy of Ostrelle" + version;
}

// A lone copy where Ostrelle.asi is missing is the module: it loads all the
// same.
void TakeLoneCopyAsModule(FileAccess& files, const fs::path& folder, const ModuleCopy& copy,
                          DoctorReport& report) {
    // Replaces the module part's Missing or Misplaced verdict outright: elsewhere and fix are
    // cleared, so no move or copy advice is left, and modified stays as it was when the file's
    // facts cannot be read.
    PartReport& module = report.parts.at(static_cast<std::size_t>(Role::Module));
    module.state = PartState::Found;
    module.file = copy.name;
    module.elsewhere.clear();
    module.fix.clear();
    module.image = copy.image;
    if (const std::optional<FileFacts> facts = files.Facts(folder / PathFromUtf8(copy.name))) {
        module.modified = facts->modified;
    }
    AddNote(report, module.part, DoctorCode::ModuleCopy,
            "Ostrelle is in place as " + copy.name + " rather than " + ModuleFileName() +
                ": the ASI loader loads it all the same",
            "nothing is needed; to keep to one copy when you update, rename it " +
                std::string(ModuleFileName()));
}

}  // namespace

std::vector<ModuleCopy> FindCopies(FileAccess& files, const fs::path& folder,
                                   const FolderListing& listing, DoctorReport& report) {
    const PartReport& module = PartOf(report, Role::Module);
    std::optional<fs::path> own;
    if (module.state == PartState::Found) {
        own = PathFromUtf8(module.file);
    } else if (module.state == PartState::Misplaced) {
        own = PathFromUtf8(module.elsewhere);
    }
    // A module misplaced into a folder named scripts, in any case, counts as loaded, so no copy
    // replaces it; a module found in place always counts.
    const bool loaded = own && (module.state == PartState::Found ||
                                EqualsIgnoringCase(PathText(own->parent_path()), "scripts"));
    std::vector<ModuleCopy> copies = FindModuleCopies(files, folder, listing, own);
    for (const ModuleCopy& copy : copies) {
        // Every copy is recorded, including the one that may be taken as the module below.
        report.copies.push_back(copy.name);
    }
    const bool absent = module.state == PartState::Missing || module.state == PartState::Misplaced;
    // Only the first copy, in the order FindModuleCopies returns them, becomes the module; any
    // others stay in the returned list and are warned of.
    if (absent && !loaded && !copies.empty()) {
        TakeLoneCopyAsModule(files, folder, copies.front(), report);
        copies.erase(copies.begin());
    }
    return copies;
}

void WarnOfCopies(DoctorReport& report, const std::vector<ModuleCopy>& copies) {
    const PartReport& inPlace = PartOf(report, Role::Module);
    // Copies are compared with the module's version when it is in place with a read image,
    // otherwise with the tool's own, which may not parse and so leaves none.
    const std::optional<FileVersion> reference =
        inPlace.state == PartState::Found && inPlace.image
            ? std::optional<FileVersion>(inPlace.image->version)
            : ParseFileVersion(report.toolVersion);
    const std::string name = inPlace.state == PartState::Found ? inPlace.file : ModuleFileName();
    std::vector<std::string> others;
    for (const ModuleCopy& copy : copies) {
        others.push_back(copy.name);
    }
    // Worked out once: the same confirmation, or none, ends every copy's warning.
    const bool confirmed = report.hostLog && LogConfirms(*report.hostLog, others);
    for (const ModuleCopy& copy : copies) {
        AddWarning(
            report, inPlace.part, DoctorCode::ModuleCopy,
            copy.name + " is " + CopyKind(copy, name, reference) +
                ": the ASI loader loads both, and each presses attack after every shot" +
                (confirmed ? "; the host's log confirms it: Ostrelle was registered more than "
                             "once when the game last started"
                           : ""),
            "remove " + copy.name);
    }
}

}  // namespace ostrelle::tool

/*
 * Turns a DoctorReport into what the setup screen shows. InstallStateOf compares the module part's
 * version with the release to choose between Install and Update and to decide whether uninstalling
 * is offered; VerdictLines lists each part, then warnings, then notes, with the summary last, or
 * the summary alone when the folder could not be examined.
 */
#include "ostrelle/setup/doctor_view.h"

#include <algorithm>
#include <optional>

#include "ostrelle/doctor/game_parts.h"

namespace ostrelle::tool {
namespace {

// Every state but Found returns before any version is looked at; Unreadable means the module may
// be there, so its version is unknown.
ModuleState StateOf(const PartReport& module, const std::optional<FileVersion>& release) {
    switch (module.state) {
        case PartState::Missing:
        case PartState::Misplaced:
        case PartState::NotAFile:
        case PartState::NotOstrelle:
            return ModuleState::NotInstalled;
        case PartState::Unreadable:
            return ModuleState::VersionUnknown;
        case PartState::Found:
            break;
    }
    // No image, an image without a version, or release text that does not parse: unknown.
    if (!module.image || module.image->kind != ImageKind::Versioned || !release) {
        return ModuleState::VersionUnknown;
    }
    const FileVersion& installed = module.image->version;
    if (installed == *release) {
        return ModuleState::SameRelease;
    }
    // Ordered by the parts' own comparison; unequal and not lower means Newer.
    return installed.parts < release->parts ? ModuleState::Older : ModuleState::Newer;
}

void AddFindings(const std::vector<DoctorFinding>& findings, VerdictKind kind,
                 std::vector<VerdictLine>& lines) {
    for (const DoctorFinding& finding : findings) {
        lines.push_back({kind, {}, finding.message, finding.fix, finding.paste});
    }
}

}  // namespace

InstallState InstallStateOf(const DoctorReport& report, std::string_view release) {
    InstallState state;
    state.release = std::string(release);
    const auto module = static_cast<std::size_t>(Role::Module);
    // The module is found at Role::Module's index in parts; a folder error or a list too short for
    // it leaves no install action and every other field as it started.
    if (!report.folderError.empty() || report.parts.size() <= module) {
        state.install = InstallAction::None;
        return state;
    }
    const PartReport& part = report.parts[module];
    state.module = StateOf(part, ParseFileVersion(release));
    if (part.state == PartState::Found && part.image && part.image->kind == ImageKind::Versioned) {
        state.installed = part.image->version.Text();
    }
    // Anything but Older, including Newer, SameRelease and unknown, offers Install.
    state.install =
        state.module == ModuleState::Older ? InstallAction::Update : InstallAction::Install;
    // Offered also when copies were found, even with the module itself missing.
    state.uninstall = part.state == PartState::Found || part.state == PartState::Unreadable ||
                      !report.copies.empty();
    return state;
}

std::vector<VerdictLine> VerdictLines(const DoctorReport& report) {
    std::vector<VerdictLine> lines;
    if (!report.folderError.empty()) {
        // With a folder error there are no parts to show, only the summary.
        lines.push_back({VerdictKind::Summary, {}, DoctorSummary(report), {}, {}});
        return lines;
    }
    for (const PartReport& part : report.parts) {
        lines.push_back({VerdictKind::Part, part.label, PartStateText(part), part.fix, {}});
    }
    AddFindings(report.findings, VerdictKind::Warning, lines);
    AddFindings(report.notes, VerdictKind::Note, lines);
    lines.push_back({VerdictKind::Summary, {}, DoctorSummary(report), {}, {}});
    return lines;
}

}  // namespace ostrelle::tool

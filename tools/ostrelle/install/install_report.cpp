/*
 * Turns an InstallReport into the tool's exit status and into the text or JSON it prints. The text
 * heads with the folder and where it was found, then gives one line per file with its action,
 * aligned in one column and followed by a remark, and after an install adds the doctor's text. The
 * JSON gives the same facts as fields, and adds the exit status.
 */
#include "ostrelle/install/install_report.h"

#include <algorithm>

#include "config/configuration.h"

#include "ostrelle/common/exit_status.h"
#include "ostrelle/common/json.h"
#include "ostrelle/common/text.h"

namespace ostrelle::tool {
namespace {

// What a player should know beside an action.
std::string Remark(const InstallReport& report, const FileOutcome& file) {
    // Left is explained the same way for either command.
    if (file.action == FileAction::Left) {
        return ": the old file, still in use by a running program; ostrelle install or "
               "uninstall removes it once the game is closed";
    }
    // Kept is the only other action with a remark; Copied, Replaced, Removed and Unchanged get
    // none.
    if (file.action != FileAction::Kept) {
        return "";
    }
    // The name is compared ignoring case, so ostrelle.INI counts as the configuration file.
    if (!EqualsIgnoringCase(file.name, kConfigurationFile)) {
        return ": it is not Ostrelle, so it stays as it is";
    }
    return report.kind == InstallKind::Uninstall
               ? ": your settings stay for a later install"
               : ": an Ostrelle.ini there is never overwritten; its check is below";
}

}  // namespace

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
            // Unchanged leaves the switch so that every path, even a value outside the enum, still
            // returns a name.
            break;
    }
    return "unchanged";
}

int InstallReport::ExitStatus() const {
    // The error is checked first: a run that stopped gives CannotGoAhead even when it holds a
    // doctor report.
    if (!error.empty()) {
        return ExitCode(ExitStatus::CannotGoAhead);
    }
    // An install with a doctor report exits with the doctor's status, so it can be nonzero because
    // of what the doctor finds after the files were copied.
    return kind == InstallKind::Uninstall || !doctor ? ExitCode(ExitStatus::AllWell)
                                                     : doctor->ExitStatus();
}

std::string FormatInstall(const InstallReport& report) {
    const char* command = report.kind == InstallKind::Uninstall ? "uninstall" : "install";
    // When found is empty the folder came from the command line, and "the" is put before that
    // source only, giving "(from the command line)"; any other source is printed as it stands.
    const std::string where = report.found.empty() ? "command line" : report.found.front().where;
    std::string text = std::string("ostrelle ") + command + ": game folder " +
                       PrintableWhole(report.folder) + " (from " +
                       (where == "command line" ? "the " : "") + where + ")\n";
    if (report.dryRun) {
        text += std::string("dry run: nothing was changed; ") + command + " would do this:\n";
    }
    // The line is added only when nothing was done and nothing failed; an error with no files adds
    // no line here.
    if (report.files.empty() && report.error.empty()) {
        text += "  nothing to do\n";
    }
    // Width is the longest name, and each name gets width - size + 2 spaces after it. For "a.asi"
    // (5) beside "Ostrelle.ini" (12), that is 9 spaces and 2, so both actions start in one column;
    // width is never below a name's size, so the subtraction cannot wrap.
    std::size_t width = 0;
    for (const FileOutcome& file : report.files) {
        width = std::max(width, file.name.size());
    }
    for (const FileOutcome& file : report.files) {
        text += "  " + file.name + std::string(width - file.name.size() + 2, ' ') +
                ActionName(file.action) + Remark(report, file) + '\n';
    }
    // An uninstall's doctor report appears only in the JSON, not in the text.
    if (report.doctor && report.kind == InstallKind::Install) {
        text += '\n' + FormatDoctor(*report.doctor);
    }
    return text;
}

std::string FormatInstallJson(const InstallReport& report) {
    Json json;
    json["folder"] = JsonTextUnlessEmpty(report.folder);
    json["found"] = Json::array();
    for (const FolderFound& found : report.found) {
        json["found"].push_back({{"folder", JsonText(found.folder)}, {"where", found.where}});
    }
    json["dryRun"] = report.dryRun;
    json["files"] = Json::array();
    for (const FileOutcome& file : report.files) {
        json["files"].push_back(
            {{"name", JsonText(file.name)}, {"action", ActionName(file.action)}});
    }
    if (!report.error.empty()) {
        json["error"] = JsonText(report.error);
    }
    // The doctor key is always present, as null when there is no report, while error appears only
    // when set.
    json["doctor"] = report.doctor ? DoctorReportJson(*report.doctor) : Json(nullptr);
    json["exitStatus"] = report.ExitStatus();
    return FormatJson(json);
}

}  // namespace ostrelle::tool

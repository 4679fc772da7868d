/*
 * Formats an InstallRun as text for a player or as JSON. The text gives the folder and where it
 * was found, one aligned line per file with its action and a remark, and the doctor's text when
 * the run was not an uninstall. The JSON carries the folder, every place it was found, the dry-run
 * flag, the files, any error, the doctor report and the exit status.
 */
#include <algorithm>

#include "config/configuration.h"

#include "ostrelle/common/json.h"
#include "ostrelle/common/text.h"
#include "ostrelle/install/install.h"

namespace ostrelle::tool {
namespace {

// What a player should know beside an action.
std::string Remark(const InstallRun& run, const FileOutcome& file) {
    // A file left in use gets the same advice whichever command ran.
    if (file.action == FileAction::Left) {
        return ": the old file, still in use by a running program; ostrelle install or "
               "uninstall removes it once the game is closed";
    }
    // Of the other actions, only Kept has a remark.
    if (file.action != FileAction::Kept) {
        return "";
    }
    if (!EqualsIgnoringCase(file.name, kConfigurationFile)) {
        return ": it is not Ostrelle, so it stays as it is";
    }
    // For the configuration file the remark depends on the command: uninstall keeps the settings,
    // install leaves them and checks them.
    return run.uninstall ? ": your settings stay for a later install"
                         : ": an Ostrelle.ini there is never overwritten; its check is below";
}

}  // namespace

std::string FormatInstall(const InstallRun& run) {
    const char* command = run.uninstall ? "uninstall" : "install";
    // An empty found list means the command line gave the folder, printed as "the command line".
    const std::string where = run.found.empty() ? "command line" : run.found.front().where;
    std::string text = std::string("ostrelle ") + command + ": game folder " +
                       PrintableWhole(run.folder) + " (from " +
                       (where == "command line" ? "the " : "") + where + ")\n";
    if (run.dryRun) {
        text += std::string("dry run: nothing was changed; ") + command + " would do this:\n";
    }
    if (run.files.empty() && run.error.empty()) {
        text += "  nothing to do\n";
    }
    // Names are padded with width - size + 2 spaces, so with names of 5 and 12 characters the
    // actions start in the same column, 2 spaces after the longer name.
    std::size_t width = 0;
    for (const FileOutcome& file : run.files) {
        width = std::max(width, file.name.size());
    }
    for (const FileOutcome& file : run.files) {
        text += "  " + file.name + std::string(width - file.name.size() + 2, ' ') +
                ActionName(file.action) + Remark(run, file) + '\n';
    }
    // The doctor's text follows only an install.
    if (run.doctor && !run.uninstall) {
        text += '\n' + FormatDoctor(*run.doctor);
    }
    return text;
}

std::string FormatInstallJson(const InstallRun& run) {
    Json json;
    json["folder"] = JsonTextUnlessEmpty(run.folder);
    json["found"] = Json::array();
    for (const FolderFound& found : run.found) {
        json["found"].push_back({{"folder", JsonText(found.folder)}, {"where", found.where}});
    }
    json["dryRun"] = run.dryRun;
    json["files"] = Json::array();
    for (const FileOutcome& file : run.files) {
        json["files"].push_back(
            {{"name", JsonText(file.name)}, {"action", ActionName(file.action)}});
    }
    if (!run.error.empty()) {
        json["error"] = JsonText(run.error);
    }
    // The doctor key stays in the JSON as null when there is no report.
    json["doctor"] = run.doctor ? DoctorReportJson(*run.doctor) : Json(nullptr);
    json["exitStatus"] = run.ExitStatus();
    return FormatJson(json);
}

}  // namespace ostrelle::tool

/*
 * Runs the doctor and the two actions for the window. LookAtFolder derives the install state, the
 * verdict lines and the folder rights from one doctor report. RunAction installs or uninstalls,
 * then words the outcome with SayAction.
 */
#include "ostrelle/setup/setup_session.h"

#include <utility>

namespace ostrelle::tool {

FolderLook LookAtFolder(const SetupContext& context, const std::filesystem::path& folder) {
    FolderLook look;
    look.folder = folder;
    const InstallContext& system = context.install;
    look.report = DiagnoseWithLaunchers(system.files, system.settings, folder, context.release);
    look.install = InstallStateOf(look.report, context.release);
    look.verdict = VerdictLines(look.report);
    // Rights are tested only when the doctor could look into the folder. Only an AccessDenied
    // obstacle to adding files marks the folder administrator-only; any other obstacle leaves
    // Change.
    if (look.report.folderError.empty() &&
        system.writer.FindObstacle(folder, Intent::Add).kind == Obstacle::AccessDenied) {
        look.rights = FolderRights::AdministratorOnly;
    }
    return look;
}

ActionDone RunAction(const SetupContext& context, const std::filesystem::path& folder,
                     InstallKind kind) {
    // The window shows no report's "from": how the folder was found is left out.
    FolderChoice choice{folder, {}};
    ActionDone done;
    done.report = InstallInto(context.install, choice, kind, InstallMode::Change);
    done.said = SayAction(done.report);
    return done;
}

std::string SayAction(const InstallReport& report) {
    const bool install = report.kind == InstallKind::Install;
    if (!report.error.empty()) {
        return std::string(install ? "Not installed: " : "Not uninstalled: ") + report.error;
    }
    std::string files;
    // Each changed file is named with its action, comma separated; an empty list reads "nothing
    // needed changing".
    for (const FileOutcome& file : report.files) {
        files += (files.empty() ? "" : ", ") + file.name + ' ' + ActionName(file.action);
    }
    std::string said = install ? "Installed" : "Uninstalled";
    return files.empty() ? said + ": nothing needed changing." : said + ": " + files + '.';
}

}  // namespace ostrelle::tool

/*
 * Builds an install request from a chosen game folder and hands it to Install or Uninstall;
 * NotChosen fills a report instead when no folder could be chosen.
 */
#include "ostrelle/install/install.h"

#include <utility>

#include "ostrelle/discovery/launch_records.h"

namespace ostrelle::tool {

InstallReport InstallInto(const InstallContext& context, const FolderChoice& choice,
                          InstallKind kind, InstallMode mode) {
    InstallRequest request;
    // Value() needs a folder that is set, so a choice that has failed goes to NotChosen instead.
    request.game = choice.folder.Value();
    request.found = choice.found;
    request.package = context.package;
    request.dryRun = mode == InstallMode::DryRun;
    // The launchers' records are looked up for this folder before the call, so the doctor in the
    // report can use them.
    LaunchRecords launched = FindLaunchRecords(context.files, context.settings, request.game);
    request.steam = std::move(launched.steam);
    request.heroic = std::move(launched.heroic);
    request.lastPlayed = launched.lastPlayed;
    return kind == InstallKind::Uninstall ? Uninstall(context.files, context.writer, request)
                                          : Install(context.files, context.writer, request);
}

InstallReport NotChosen(const FolderChoice& choice, InstallKind kind, InstallMode mode) {
    InstallReport report;
    report.kind = kind;
    report.dryRun = mode == InstallMode::DryRun;
    report.found = choice.found;
    // A non-empty error makes ExitStatus give CannotGoAhead, and the report lists no files.
    report.error = choice.folder.Failure().message;
    return report;
}

}  // namespace ostrelle::tool

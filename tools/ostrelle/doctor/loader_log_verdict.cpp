/*
 * Decides from the ASI loader's own log what happened to the module at the last game start, used
 * where the host's log does not show it started. FreshLoaderLog first filters out a log that is
 * unreadable, unrecognised or older than the files it would speak of. JudgeByLoaderLog then turns
 * the log's verdict on the module into exactly one warning: loaded but never started by the host,
 * found but not loaded, or not found at all. Both read the parts already gathered in the
 * DoctorReport, so the parts must be filled in before either is called.
 */
#include "ostrelle/doctor/loader_log_verdict.h"

#include <algorithm>
#include <string>

#include "ostrelle/common/text.h"
#include "ostrelle/doctor/verdict_support.h"

namespace ostrelle::tool {
namespace {

std::string HostFix() {
    return "get the Script Hook RDR2 made for this game version and replace ScriptHookRDR2.dll "
           "and dinput8.dll with its files";
}

}  // namespace

// A log counts only when readable and recognised, when the module is found, and when neither the
// module nor the loader was modified after the log. A log written before they were put in place
// says nothing of them. When either time is unknown, the newer test is false and does not reject
// the log.
const LoaderLog* FreshLoaderLog(const DoctorReport& report) {
    if (!report.loaderLog || !report.loaderLog->readable || !report.loaderLog->recognised) {
        return nullptr;
    }
    const PartReport& module = PartOf(report, Role::Module);
    const PartReport& loader = PartOf(report, Role::Loader);
    const LoaderLog& log = *report.loaderLog;
    const auto newer = [&](const PartReport& part) {
        return part.modified && log.modified && *part.modified > *log.modified;
    };
    if (module.state != PartState::Found || newer(module) || newer(loader)) {
        return nullptr;
    }
    return &log;
}

void JudgeByLoaderLog(DoctorReport& report, const LoaderLog& log) {
    const std::string module = PartOf(report, Role::Module).file;
    const auto named = std::find_if(
        log.modules.begin(), log.modules.end(),
        [](const LoaderModule& m) { return EqualsIgnoringCase(m.name, kModuleFile) && !m.loaded; });
    switch (log.ostrelle) {
        case ModuleInLoader::Loaded:
            // The loader loaded the module, so the fault lies with Script Hook RDR2. The game's
            // and host's versions go into the message so a mismatch between them can be seen.
            AddWarning(report, "hostLog", DoctorCode::HostSkippedModule,
                       "the ASI loader loaded " + module + " when the game last started (its " +
                           log.file +
                           " says so), but Script Hook RDR2 never started it: the host, not "
                           "Ostrelle's place, is at fault. RDR2.exe: " +
                           VersionText(PartOf(report, Role::Game)) +
                           "; ScriptHookRDR2.dll: " + VersionText(PartOf(report, Role::Host)),
                       HostFix() + ", then start the game again");
            return;
        case ModuleInLoader::NotLoaded:
            // The loader's recorded result line is quoted when there is one; an empty result means
            // the log stops after the "Loading" line.
            AddWarning(report, "hostLog", DoctorCode::LoaderSkippedModule,
                       "the ASI loader found " + module +
                           " when the game last started but could not load it" +
                           (named->result.empty() ? std::string(": its log ends there")
                                                  : ": " + log.file + " says " + named->result),
                       "put ScriptHookRDR2.dll next to " + module +
                           " and install Microsoft's Visual C++ Redistributable (x64); if it still "
                           "does not load, copy " +
                           module + " from a fresh Ostrelle download");
            return;
        case ModuleInLoader::Absent:
            break;
    }
    // Absent falls through to here. The count picks singular or plural, so 1 gives "names 1
    // plugin" and 3 gives "names 3 plugins".
    AddWarning(report, "hostLog", DoctorCode::ModuleNotInLoaderLog,
               "the ASI loader did not find " + module + " when the game last started: " +
                   log.file + " names " + std::to_string(log.modules.size()) +
                   (log.modules.size() == 1 ? " plugin" : " plugins") + ", but not Ostrelle",
               module + " must sit in the game folder next to " + LoaderFile(report) +
                   ", where the loader looks for plugins");
}

}  // namespace ostrelle::tool

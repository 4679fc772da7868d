#include "ostrelle/doctor/host_log_verdicts.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "ostrelle/common/text.h"
#include "ostrelle/discovery/steam_launch.h"
#include "ostrelle/doctor/host_failure_verdicts.h"
#include "ostrelle/doctor/loader_log_verdict.h"
#include "ostrelle/doctor/verdict_support.h"

namespace ostrelle::tool {
namespace {

constexpr char kAgain[] = "start the game once, then run ostrelle doctor again";

// The host started, but neither registered nor ran any script, and says of
// no failure: Script Hook RDR2 registers every script as it starts, so its
// start stopped; Script Hook RDR2 V2 starts scripts only once the game runs
// them.
void JudgeEmptyStart(DoctorReport& report, const HostLog& log, const std::string& when) {
    if (log.host == HostKind::ScriptHookV2) {
        AddNote(report, "hostLog", DoctorCode::HostStoppedEarly,
                "Script Hook RDR2 V2 started no script when the game last started" + when +
                    ": the game was quit before a save was loaded, or the host stopped first",
                "load a save and play a moment, then run ostrelle doctor again");
        return;
    }
    AddWarning(
        report, "hostLog", DoctorCode::HostStoppedEarly,
        "Script Hook RDR2 stopped during its own start when the game last started" + when +
            ", before it registered any script: the host's start failed, not Ostrelle's place. "
            "RDR2.exe: " +
            VersionText(PartOf(report, Role::Game)) +
            "; ScriptHookRDR2.dll: " + VersionText(PartOf(report, Role::Host)),
        "get the Script Hook RDR2 made for this game version and replace ScriptHookRDR2.dll "
        "and dinput8.dll with its files, then start the game again");
}

// Steam says when the game last started; a start since both the module and
// the loader were put in place that left no host's log means the loader or
// the host did not run.
bool PlayedWithoutHost(const DoctorReport& report) {
    if (!report.lastPlayed) {
        return false;
    }
    const std::int64_t played = *report.lastPlayed;
    for (const Role role : {Role::Module, Role::Loader}) {
        const PartReport& part = PartOf(report, role);
        if (part.state != PartState::Found || !part.modified || *part.modified >= played) {
            return false;
        }
    }
    const bool logSince =
        report.hostLog && report.hostLog->modified && *report.hostLog->modified >= played;
    return !logSince;
}

// Under Proton, wine most likely loaded its own loader library; on Windows
// the loader here was gone or stopped when the game started, or the game
// started from another copy of it.
void WarnOfPlayedWithoutHost(DoctorReport& report) {
    const std::string module = PartOf(report, Role::Module).file;
    const std::string loader = LoaderFile(report);
    const std::string played = "the game was started after " + module + " and " + loader +
                               " were put here, but Script Hook RDR2 wrote no log of that start: ";
    if (report.proton) {
        AddWarning(
            report, "hostLog", DoctorCode::PlayedWithoutHost,
            played +
                "wine did not load the ASI loader from the game folder, or the host did not run",
            "in Steam, open the game's Properties and put this line into Launch Options under "
            "General; what is there now can stay, its part before %command% at the front of "
            "the line and the rest at the end:");
        report.findings.back().paste = report.proton->launchOption;
        return;
    }
    AddWarning(
        report, "hostLog", DoctorCode::PlayedWithoutHost,
        played + "the ASI loader here did not run. An antivirus may have removed or blocked " +
            loader + ", or Steam started the game from another folder, another copy of the game",
        "look in your antivirus's quarantine for " + loader + " and " + module +
            ", restore them and allow this folder; in Steam, right-click the game and choose "
            "Manage, Browse local files: Ostrelle belongs in the folder that opens. Then start "
            "the game again");
}

// When no log tells of the last start: the loader's log, else Steam's word
// that the game ran, else a note to start it.
void JudgeWithoutHostLog(DoctorReport& report, DoctorCode code, std::string message) {
    if (const LoaderLog* loader = FreshLoaderLog(report)) {
        JudgeByLoaderLog(report, *loader);
        return;
    }
    const bool warnedOfProton = std::any_of(
        report.findings.begin(), report.findings.end(),
        [](const DoctorFinding& f) { return f.code == DoctorCode::ProtonLoadsBuiltIn; });
    if (PlayedWithoutHost(report) && !warnedOfProton) {
        WarnOfPlayedWithoutHost(report);
        return;
    }
    AddNote(report, "hostLog", code, std::move(message), kAgain);
}

void JudgeModule(DoctorReport& report, const HostLog& log) {
    const PartReport& module = PartOf(report, Role::Module);
    const std::string when = log.startTime.empty() ? "" : " (at " + log.startTime + ")";
    switch (log.module) {
        case ModuleInLog::NoStart:
        case ModuleInLog::Launched:
            return;
        case ModuleInLog::Registered:
            AddNote(report, "hostLog", DoctorCode::ModuleNotStarted,
                    "Ostrelle was loaded when the game last started" + when +
                        ", but the game did not reach the point where scripts run: it was quit "
                        "before a save was loaded, or Script Hook RDR2 stopped first",
                    "load a save and play a moment, then run ostrelle doctor again");
            return;
        case ModuleInLog::NotRegistered:
            break;
    }
    // A missing or misplaced module has its own fix already; one in place
    // under a name of its own shows in the log under that name.
    if (module.state != PartState::Found ||
        std::any_of(log.scripts.begin(), log.scripts.end(), [&](const std::string& script) {
            return EqualsIgnoringCase(script, module.file);
        })) {
        return;
    }
    if (module.modified && log.modified && *module.modified > *log.modified) {
        JudgeWithoutHostLog(report, DoctorCode::ModuleNewerThanLog,
                            module.file +
                                " was put here after the game last started, so the log cannot "
                                "tell yet whether it loads");
        return;
    }
    // A host that stopped before it registered any script says why itself,
    // or shows that its own start stopped.
    if (log.scripts.empty()) {
        if (log.failures.empty() && log.exceptions.empty()) {
            JudgeEmptyStart(report, log, when);
        }
        return;
    }
    if (const LoaderLog* loaderLog = FreshLoaderLog(report)) {
        JudgeByLoaderLog(report, *loaderLog);
        return;
    }
    const std::string loaderFile = LoaderFile(report);
    std::string fix = module.file + " must sit in the game folder next to " + loaderFile +
                      ", the ASI loader from the Script Hook RDR2 download";
    // Where Proton is known to run the game, its own verdict says what the
    // launch options need, or that they have it.
    if (!report.proton) {
        fix += "; on Linux, Proton loads " + loaderFile + " only with " +
               NativeFirstLaunchOption(loaderFile) + " in the game's launch options in Steam";
    }
    AddWarning(report, "hostLog", DoctorCode::ModuleNotLoaded,
               "the ASI loader did not load " + module.file + " when the game last started" + when +
                   ": " + HostName(log) + " ran, but Ostrelle was not among its scripts",
               fix);
}

void WarnOfUnknownLog(DoctorReport& report) {
    AddNote(report, "hostLog", DoctorCode::HostLogUnknown,
            "ostrelle doctor cannot read this log: it is in the format of neither Script Hook "
            "RDR2 nor Script Hook RDR2 V2, so it does not tell whether Ostrelle loads",
            "start the game once, then run ostrelle doctor again; if the log still looks like "
            "this, ask for help with the log at hand");
}

}  // namespace

void JudgeHostLog(DoctorReport& report) {
    if (!report.hostLog) {
        JudgeWithoutHostLog(report, DoctorCode::NoHostLog,
                            "whether Ostrelle loads shows in this log, which Script Hook RDR2 "
                            "writes when the game starts with it");
        return;
    }
    const HostLog& log = *report.hostLog;
    if (!log.readable) {
        return;
    }
    if (log.host == HostKind::Unknown) {
        WarnOfUnknownLog(report);
        if (const LoaderLog* loader = FreshLoaderLog(report)) {
            JudgeByLoaderLog(report, *loader);
        }
        return;
    }
    JudgeModule(report, log);
    JudgeExceptions(report, log);
    JudgeFailures(report, log);
}

}  // namespace ostrelle::tool

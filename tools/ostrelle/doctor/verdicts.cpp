/*
 * Turns the parts already examined, the host's and loader's logs, Steam's data and the Proton
 * prefix into warnings (report.findings) and notes (report.notes). JudgeHostLog weighs the host's
 * log first and falls back on the loader's log, then Steam's last-played time, when no log tells
 * of the last start. JudgeProton stores a ProtonReport whose evidence says what shows that wine
 * loads the ASI loader; JudgeModule reads report.proton, and JudgeWithoutHostLog looks for its
 * ProtonLoadsBuiltIn warning, so what they add depends on whether JudgeProton ran first.
 * FindCopies may turn a lone copy into the module part, which WarnOfCopies then reads, so it must
 * run before WarnOfCopies.
 */
#include "ostrelle/doctor/verdicts.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/doctor/folder_listing.h"
#include "ostrelle/doctor/game_parts.h"
#include "ostrelle/doctor/module_copies.h"
#include "ostrelle/doctor/proton_prefix.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// The fix for notes that only a fresh start of the game can settle.
constexpr char kAgain[] = "start the game once, then run ostrelle doctor again";

const PartReport& Part(const DoctorReport& report, Role role) {
    // at() throws when parts holds fewer entries than the role's index.
    return report.parts.at(static_cast<std::size_t>(role));
}

void Warn(DoctorReport& report, std::string part, DoctorCode code, std::string message,
          std::string fix) {
    // The empty braces leave paste empty; WarnOfPlayedWithoutHost and WarnOfBuiltInLoader set it
    // through findings.back() right after a call.
    report.findings.push_back({std::move(part), code, std::move(message), std::move(fix), {}});
}

void Note(DoctorReport& report, std::string part, DoctorCode code, std::string message,
          std::string fix) {
    report.notes.push_back({std::move(part), code, std::move(message), std::move(fix), {}});
}

// A part that is not Found is named by its state first; a Found part with no image, or of another
// kind, reads as not a program file.
std::string VersionText(const PartReport& part) {
    if (part.state != PartState::Found) {
        return part.state == PartState::Unreadable ? "unreadable" : "not found";
    }
    if (part.image && part.image->kind == ImageKind::Versioned) {
        return "version " + part.image->version.Text();
    }
    if (part.image && part.image->kind == ImageKind::NoVersion) {
        return "no version resource";
    }
    return "not a program file";
}

const char* ModuleName() {
    // The first name listed for the module role; messages, LogConfirms and WarnOfMissingNative
    // compare against it.
    return GameParts()[static_cast<std::size_t>(Role::Module)].names.front();
}

std::string HostName(const HostLog& log) {
    return log.host == HostKind::ScriptHookV2 ? "Script Hook RDR2 V2" : "Script Hook RDR2";
}

std::string LineText(const HostFailure& failure) {
    return "line " + std::to_string(failure.line) + ": " + failure.text;
}

// The host started, but neither registered nor ran any script, and says of
// no failure: Script Hook RDR2 registers every script as it starts, so its
// start stopped; Script Hook RDR2 V2 starts scripts only once the game runs
// them.
void JudgeEmptyStart(DoctorReport& report, const HostLog& log, const std::string& when) {
    // For V2 an empty start is ordinary until a save loads, so it gets a note rather than a
    // warning.
    if (log.host == HostKind::ScriptHookV2) {
        Note(report, "hostLog", DoctorCode::HostStoppedEarly,
             "Script Hook RDR2 V2 started no script when the game last started" + when +
                 ": the game was quit before a save was loaded, or the host stopped first",
             "load a save and play a moment, then run ostrelle doctor again");
        return;
    }
    // Both versions go into the message so that a game and host that do not match show side by
    // side in the report.
    Warn(report, "hostLog", DoctorCode::HostStoppedEarly,
         "Script Hook RDR2 stopped during its own start when the game last started" + when +
             ", before it registered any script: the host's start failed, not Ostrelle's place. "
             "RDR2.exe: " +
             VersionText(Part(report, Role::Game)) +
             "; ScriptHookRDR2.dll: " + VersionText(Part(report, Role::Host)),
         "get the Script Hook RDR2 made for this game version and replace ScriptHookRDR2.dll "
         "and dinput8.dll with its files, then start the game again");
}

// The loader's log, when it is of a start since Ostrelle.asi and the loader
// were put in place; only then does it tell of this module.
const LoaderLog* FreshLoaderLog(const DoctorReport& report) {
    // A loader log that is missing, unreadable or in an unrecognised format tells nothing of this
    // module.
    if (!report.loaderLog || !report.loaderLog->readable || !report.loaderLog->recognised) {
        return nullptr;
    }
    const PartReport& module = Part(report, Role::Module);
    const PartReport& loader = Part(report, Role::Loader);
    const LoaderLog& log = *report.loaderLog;
    // A part modified after the log was written was put in place after that start; when either
    // time is unknown, the log counts as fresh.
    const auto newer = [&](const PartReport& part) {
        return part.modified && log.modified && *part.modified > *log.modified;
    };
    // Without a Found module there is no file name for the loader-log verdicts to name.
    if (module.state != PartState::Found || newer(module) || newer(loader)) {
        return nullptr;
    }
    return &log;
}

std::string LoaderFile(const DoctorReport& report) {
    const PartReport& loader = Part(report, Role::Loader);
    // The name found in the folder; dinput8.dll only when no loader was found.
    return loader.state == PartState::Found ? loader.file : "dinput8.dll";
}

std::string HostFix() {
    return "get the Script Hook RDR2 made for this game version and replace ScriptHookRDR2.dll "
           "and dinput8.dll with its files";
}

// What the loader's own log says of the module, where the host's log does
// not say it started.
void JudgeByLoaderLog(DoctorReport& report, const LoaderLog& log) {
    const std::string module = Part(report, Role::Module).file;
    // The first entry whose name equals kModuleFile, ignoring case, and that did not load; only
    // the NotLoaded case reads it, for the loader's reason.
    const auto named = std::find_if(
        log.modules.begin(), log.modules.end(),
        [](const LoaderModule& m) { return EqualsIgnoringCase(m.name, kModuleFile) && !m.loaded; });
    // Loaded puts the fault on the host, NotLoaded on the loading itself; Absent falls through to
    // the warning that the loader never found the module.
    switch (log.ostrelle) {
        case ModuleInLoader::Loaded:
            Warn(report, "hostLog", DoctorCode::HostSkippedModule,
                 "the ASI loader loaded " + module + " when the game last started (its " +
                     log.file +
                     " says so), but Script Hook RDR2 never started it: the host, not "
                     "Ostrelle's place, is at fault. RDR2.exe: " +
                     VersionText(Part(report, Role::Game)) +
                     "; ScriptHookRDR2.dll: " + VersionText(Part(report, Role::Host)),
                 HostFix() + ", then start the game again");
            return;
        case ModuleInLoader::NotLoaded:
            Warn(report, "hostLog", DoctorCode::LoaderSkippedModule,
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
    Warn(report, "hostLog", DoctorCode::ModuleNotInLoaderLog,
         "the ASI loader did not find " + module + " when the game last started: " + log.file +
             " names " + std::to_string(log.modules.size()) +
             (log.modules.size() == 1 ? " plugin" : " plugins") + ", but not Ostrelle",
         module + " must sit in the game folder next to " + LoaderFile(report) +
             ", where the loader looks for plugins");
}

// Steam says when the game last started; a start since both the module and
// the loader were put in place that left no host's log means the loader or
// the host did not run.
bool PlayedWithoutHost(const DoctorReport& report) {
    // Without Steam's last-played time there is no start to compare against.
    if (!report.lastPlayed) {
        return false;
    }
    const std::int64_t played = *report.lastPlayed;
    for (const Role role : {Role::Module, Role::Loader}) {
        const PartReport& part = Part(report, role);
        // Both files must be Found, with known times strictly before the start: with lastPlayed
        // 1000, a module at 900 and a loader at 950 pass, while a loader at 1000 does not.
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
    const std::string module = Part(report, Role::Module).file;
    const std::string loader = LoaderFile(report);
    const std::string played = "the game was started after " + module + " and " + loader +
                               " were put here, but Script Hook RDR2 wrote no log of that start: ";
    // Under Proton the fix is the launch option that JudgeProton worked out, given as paste text.
    if (report.proton) {
        Warn(report, "hostLog", DoctorCode::PlayedWithoutHost,
             played +
                 "wine did not load the ASI loader from the game folder, or the host did not run",
             "in Steam, open the game's Properties and put this line into Launch Options under "
             "General; what is there now can stay, its part before %command% at the front of "
             "the line and the rest at the end:");
        // back() is the finding Warn just pushed.
        report.findings.back().paste = report.proton->launchOption;
        return;
    }
    Warn(report, "hostLog", DoctorCode::PlayedWithoutHost,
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
    // The loader's own log speaks most directly of the last start, so it goes first.
    if (const LoaderLog* loader = FreshLoaderLog(report)) {
        JudgeByLoaderLog(report, *loader);
        return;
    }
    // When JudgeProton has already warned that wine loads its built-in loader, that warning covers
    // this case, and only the note follows.
    const bool warnedOfProton = std::any_of(
        report.findings.begin(), report.findings.end(),
        [](const DoctorFinding& f) { return f.code == DoctorCode::ProtonLoadsBuiltIn; });
    if (PlayedWithoutHost(report) && !warnedOfProton) {
        WarnOfPlayedWithoutHost(report);
        return;
    }
    // The caller's code and message, with the advice to start the game again.
    Note(report, "hostLog", code, std::move(message), kAgain);
}

void JudgeModule(DoctorReport& report, const HostLog& log) {
    const PartReport& module = Part(report, Role::Module);
    // An empty start time adds nothing to the messages.
    const std::string when = log.startTime.empty() ? "" : " (at " + log.startTime + ")";
    // NoStart and Launched add nothing here, and Registered gets a note; only NotRegistered goes
    // on to the checks below.
    switch (log.module) {
        case ModuleInLog::NoStart:
        case ModuleInLog::Launched:
            return;
        case ModuleInLog::Registered:
            Note(report, "hostLog", DoctorCode::ModuleNotStarted,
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
    // A module newer than the log cannot show in it, so the judgement moves to whatever else tells
    // of the last start.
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
        // Failures and exceptions are judged by JudgeFailures and JudgeExceptions; only a start
        // that stopped without a word is judged here.
        if (log.failures.empty() && log.exceptions.empty()) {
            JudgeEmptyStart(report, log, when);
        }
        return;
    }
    // A fresh loader log says why the module did not load, which is more than the general warning
    // below can say.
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
        // Without a ProtonReport the Linux hint is added here, in case the game runs under Proton.
        fix += "; on Linux, Proton loads " + loaderFile + " only with " +
               NativeFirstLaunchOption(loaderFile) + " in the game's launch options in Steam";
    }
    Warn(report, "hostLog", DoctorCode::ModuleNotLoaded,
         "the ASI loader did not load " + module.file + " when the game last started" + when +
             ": " + HostName(log) + " ran, but Ostrelle was not among its scripts",
         fix);
}

void WarnOfMissingNative(DoctorReport& report, const HostFailure& failure) {
    // The native's hash as sixteen hex digits.
    const std::string native = NativeText(*failure.native);
    // A missing native that Ostrelle itself calls means Ostrelle needs an update, not the other
    // scripts.
    if (failure.ours) {
        Warn(report, "hostLog", DoctorCode::NativeMissingOurs,
             "Ostrelle calls a native that this game or Script Hook RDR2 lacks, " + native +
                 ": this Ostrelle needs an update for this game version",
             "get the newest Ostrelle release; until one is made for this game version, remove "
             "Ostrelle.asi so that the game and your other scripts run");
        return;
    }
    // The script is named only when one is known and it is not Ostrelle under its own name
    // (compared ignoring case); otherwise the general warning follows.
    const bool named = !failure.script.empty() && !EqualsIgnoringCase(failure.script, ModuleName());
    if (named) {
        Warn(report, "hostLog", DoctorCode::NativeMissingOther,
             "another script calls a native this game lacks, " + native + ": likely " +
                 failure.script +
                 ", whose main started last before the failure. The failure stops Script Hook "
                 "RDR2, and Ostrelle with it",
             "update " + failure.script +
                 " for this game version, or take it out of the game folder, then start the "
                 "game again");
        return;
    }
    Warn(report, "hostLog", DoctorCode::NativeMissingOther,
         "another script calls a native this game lacks, " + native +
             ". The failure stops Script Hook RDR2, and Ostrelle with it",
         "update your other .asi scripts for this game version, or take them out one at a "
         "time to find the one that fails");
}

void WarnOfHostFailure(DoctorReport& report, const HostLog& log, bool unknownGameVersion) {
    const std::string game = VersionText(Part(report, Role::Game));
    // V2's log gives no host version here, so its message gives the failing line and the game's
    // version.
    if (log.host == HostKind::ScriptHookV2) {
        Warn(report, "hostLog", DoctorCode::HostFailed,
             "Script Hook RDR2 V2 reported an error when the game last started, line " +
                 std::to_string(log.failureLine) + "; RDR2.exe: " + game,
             "get the newest Script Hook RDR2 V2; if the error names a native, update your other "
             "scripts for this game version or take them out one at a time to find the one "
             "that fails");
        return;
    }
    const char* fix =
        "get the Script Hook RDR2 made for this game version and replace ScriptHookRDR2.dll "
        "and dinput8.dll with its files";
    // A known hook version with an unknown-game-version failure gives the more specific message;
    // otherwise the general one, which names both versions.
    if (unknownGameVersion && log.hookVersion) {
        Warn(report, "hostLog", DoctorCode::HostFailed,
             "Script Hook RDR2 " + *log.hookVersion +
                 " does not know this game version (RDR2.exe: " + game +
                 "): after a game update, Script Hook RDR2 needs an update too",
             fix);
        return;
    }
    Warn(report, "hostLog", DoctorCode::HostFailed,
         "Script Hook RDR2 reported a failure when the game last started with it; after a game "
         "update, Script Hook RDR2 needs an update too. RDR2.exe: " +
             game + "; ScriptHookRDR2.dll: " + VersionText(Part(report, Role::Host)),
         fix);
}

// Each missing native once; every other failure, and a last failing line that
// no missing native explains, under the one "host-failed" warning.
void JudgeFailures(DoctorReport& report, const HostLog& log) {
    // Hashes already warned of, so each missing native gets one warning however often it fails.
    std::vector<std::uint64_t> told;
    bool otherFailure = false;
    bool unknownGameVersion = false;
    bool lastLineTold = false;
    for (const HostFailure& failure : log.failures) {
        // Any failure that is not a missing native with a hash counts toward the single
        // host-failed warning.
        if (failure.kind != FailureKind::MissingNative || !failure.native) {
            otherFailure = true;
            unknownGameVersion =
                unknownGameVersion || failure.kind == FailureKind::UnknownGameVersion;
            continue;
        }
        // Notes whether a missing native sits on the log's last failing line, which then explains
        // that line.
        lastLineTold = lastLineTold || failure.line == log.failureLine;
        if (std::find(told.begin(), told.end(), *failure.native) == told.end()) {
            told.push_back(*failure.native);
            WarnOfMissingNative(report, failure);
        }
    }
    if (otherFailure || (log.failureLine != 0 && !lastLineTold)) {
        WarnOfHostFailure(report, log, unknownGameVersion);
    }
}

// A copy that the host's log shows registered: a second registration of the
// module's own name, or one under the copy's name.
bool LogConfirms(const HostLog& log, const std::vector<std::string>& copies) {
    // The module's own name registered twice means a copy was registered under that name too.
    if (log.moduleRegistrations > 1) {
        return true;
    }
    return std::any_of(log.scripts.begin(), log.scripts.end(), [&](const std::string& script) {
        return std::any_of(copies.begin(), copies.end(), [&](const std::string& copy) {
            // Only the file name after the last '/' is compared: "scripts/Ostrelle-old.asi" gives
            // "Ostrelle-old.asi"; with no '/', rfind gives npos, and npos + 1 wraps to 0, so the
            // whole name compares. The module's own name is left to the count above.
            return !EqualsIgnoringCase(script, ModuleName()) &&
                   EqualsIgnoringCase(script, std::string_view(copy).substr(copy.rfind('/') + 1));
        });
    });
}

// Ostrelle's own exception is a fault of ours; another script's is that
// script's, and only worth a note.
void JudgeExceptions(DoctorReport& report, const HostLog& log) {
    // Scripts already told of, compared ignoring case: each script gets one entry, taken from its
    // first exception.
    std::vector<std::string> told;
    for (const HostFailure& exception : log.exceptions) {
        const auto same = [&](const std::string& script) {
            return EqualsIgnoringCase(script, exception.script);
        };
        if (std::any_of(told.begin(), told.end(), same)) {
            continue;
        }
        told.push_back(exception.script);
        // Only Ostrelle's own exception is a warning; another script's is a note.
        if (exception.ours) {
            Warn(report, "hostLog", DoctorCode::ModuleException,
                 "Ostrelle raised an exception when the game last started, and " + HostName(log) +
                     " stopped running it: " + LineText(exception),
                 "get the newest Ostrelle release; if it happens again, report it with this log");
        } else {
            Note(report, "hostLog", DoctorCode::ScriptException,
                 "another script, " + exception.script +
                     ", raised an exception when the game last started: " + LineText(exception),
                 "if the game misbehaves, update " + exception.script +
                     " or take it out of the game folder");
        }
    }
}

void WarnOfUnknownLog(DoctorReport& report) {
    Note(report, "hostLog", DoctorCode::HostLogUnknown,
         "ostrelle doctor cannot read this log: it is in the format of neither Script Hook "
         "RDR2 nor Script Hook RDR2 V2, so it does not tell whether Ostrelle loads",
         "start the game once, then run ostrelle doctor again; if the log still looks like "
         "this, ask for help with the log at hand");
}

}  // namespace

std::string NativeText(std::uint64_t hash) {
    char text[19];
    // Nineteen chars hold "0x", sixteen hex digits and the terminator: hash 255 gives
    // "0x00000000000000FF".
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(hash));
    return text;
}

bool LogShowsLoaderRan(const DoctorReport& report) {
    // Only a readable host log can show that the loader ran.
    if (!report.hostLog || !report.hostLog->readable) {
        return false;
    }
    const HostLog& log = *report.hostLog;
    // The host registering any script, or launching the module, shows the loader ran.
    const bool ran = !log.scripts.empty() || log.module == ModuleInLog::Launched;
    const PartReport& loader = Part(report, Role::Loader);
    // A loader put in place after the log was written is not the loader that log tells of.
    const bool olderThanLoader =
        loader.modified && log.modified && *loader.modified > *log.modified;
    return ran && !olderThanLoader;
}

void JudgeHostLog(DoctorReport& report) {
    // No host log: the loader's log, Steam's last-played time or a note speak instead.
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
    // A log in an unknown format gets a note, and a fresh loader log may still say what happened
    // to the module.
    if (log.host == HostKind::Unknown) {
        WarnOfUnknownLog(report);
        if (const LoaderLog* loader = FreshLoaderLog(report)) {
            JudgeByLoaderLog(report, *loader);
        }
        return;
    }
    // Module, then exceptions, then failures: the findings appear in this order.
    JudgeModule(report, log);
    JudgeExceptions(report, log);
    JudgeFailures(report, log);
}

// Options the player set already can stay: the fix says where they go.
void WarnOfBuiltInLoader(DoctorReport& report, const std::string& part,
                         const ProtonReport& proton) {
    // The first user's options that are not empty are quoted in the message.
    const auto set = std::find_if(proton.launchOptions.begin(), proton.launchOptions.end(),
                                  [](const std::string& options) { return !options.empty(); });
    const std::string loadsHere = "tell wine to load " + proton.loader + " from the game folder";
    std::string why = "the game has no launch options in Steam that " + loadsHere;
    std::string where = "put this line into Launch Options under General:";
    // An empty steamFolder means no Steam config was found, so the launch options are unknown;
    // when options are set, the fix says where the new line goes among them.
    if (proton.steamFolder.empty()) {
        why =
            "no Steam folder that lists this library was found, so whether the game's launch "
            "options " +
            loadsHere + " is unknown";
    } else if (set != proton.launchOptions.end()) {
        why = "the game's launch options in Steam (" + *set + ") do not " + loadsHere;
        where =
            "put this line into Launch Options under General; what is there now can stay, "
            "its part before %command% at the front of the line and the rest at the end:";
    }
    // A prefix value that does not parse counts as not native. An override that loads native is
    // outranked by the launch options, an override saying otherwise is named, and the build is
    // blamed only when there is no override.
    if (proton.prefixOverride && ModesLoadNative(*proton.prefixOverride).value_or(false)) {
        why += "; they outrank the game's wine prefix, which would load it from the game folder (" +
               *proton.prefixOverride + ")";
    } else if (proton.prefixOverride) {
        why += ", and the game's wine prefix has it load its own (" + *proton.prefixOverride + ")";
    } else if (proton.build) {
        why += "; " + BuildName(*proton.build) + " is not known to load it by itself";
    }
    Warn(report, part, DoctorCode::ProtonLoadsBuiltIn,
         "Steam runs the game through Proton, whose wine loads its own " + proton.loader +
             " instead of the ASI loader here, and then no .asi loads: " + why,
         "in Steam, open the game's Properties and " + where);
    // The launch option for the player to paste, set on the warning just added.
    report.findings.back().paste = proton.launchOption;
}

bool LoaderLogShowsLoaderRan(const DoctorReport& report) {
    // Only a readable, recognised loader log can show that the loader ran.
    if (!report.loaderLog || !report.loaderLog->readable || !report.loaderLog->recognised) {
        return false;
    }
    const PartReport& loader = Part(report, Role::Loader);
    const LoaderLog& log = *report.loaderLog;
    // Fresh unless the loader file was modified after the log; an unknown time on either counts as
    // fresh.
    return !(loader.modified && log.modified && *loader.modified > *log.modified);
}

std::string WhatShowsLoaderRan(const DoctorReport& report) {
    // The host's log is stronger evidence, so it is asked first.
    if (LogShowsLoaderRan(report)) {
        return "host-log";
    }
    if (LoaderLogShowsLoaderRan(report)) {
        return "loader-log";
    }
    return {};
}

namespace {

// What the launch options or the prefix's registry tell wine of the loader.
enum class WineIsTold : std::uint8_t { Nothing, Native, BuiltIn };

// No answer becomes Nothing; true becomes Native and false BuiltIn.
WineIsTold Told(std::optional<bool> native) {
    if (!native.has_value()) {
        return WineIsTold::Nothing;
    }
    return native.value() ? WineIsTold::Native : WineIsTold::BuiltIn;
}

WineIsTold PrefixSays(const std::optional<std::string>& value) {
    // With no override in the registry, the prefix says Nothing.
    return Told(value ? ModesLoadNative(*value) : std::nullopt);
}

// Native first in any user's options wins; else another mode first in any.
WineIsTold OptionsSay(const std::vector<std::string>& launchOptions, const std::string& loader) {
    // Saying native in any entry wins at once; otherwise built-in in any entry beats silence. A
    // built-in entry followed by a native one gives Native, while a built-in entry and an empty
    // one give BuiltIn.
    WineIsTold told = WineIsTold::Nothing;
    for (const std::string& options : launchOptions) {
        const WineIsTold said = Told(LaunchOptionsLoadNative(options, loader));
        if (said == WineIsTold::Native) {
            return said;
        }
        if (said == WineIsTold::BuiltIn) {
            told = said;
        }
    }
    return told;
}

// What says wine loads the loader, from the strongest evidence down: what
// ran, then what wine is told, then what the build does by itself; empty
// when nothing does.
std::string ProtonEvidence(const DoctorReport& report, const ProtonReport& proton,
                           WineIsTold options, WineIsTold registry) {
    // Any log showing that the loader ran outranks what wine was told.
    if (std::string ran = WhatShowsLoaderRan(report); !ran.empty()) {
        return ran;
    }
    if (options == WineIsTold::Native) {
        return "launch-options";
    }
    // Wine reads the registry only for what the launch options leave unsaid.
    if (options == WineIsTold::BuiltIn) {
        return {};
    }
    // Reached only when the launch options say nothing of the loader.
    if (registry == WineIsTold::Native) {
        return "prefix-registry";
    }
    // The build counts only when the registry is silent too: a registry saying built-in leaves no
    // evidence, and an unknown build answer counts as no.
    if (registry == WineIsTold::Nothing && proton.buildLoadsNative.value_or(false)) {
        return "build";
    }
    return {};
}

void NoteOfNativeBuild(DoctorReport& report, const std::string& part, const ProtonReport& proton) {
    Note(report, part, DoctorCode::ProtonBuildLoadsNative,
         "Steam runs the game through " + BuildName(*proton.build) + ", whose wine loads " +
             proton.loader +
             " from the game folder by itself, so the game's launch options need nothing for it",
         "should Ostrelle not load all the same, open the game's Properties in Steam and put "
         "this line into Launch Options under General:");
    // The launch option to paste, set on the note just added.
    report.notes.back().paste = proton.launchOption;
}

}  // namespace

void JudgeProton(DoctorReport& report, const SteamLaunch& steam, const ProtonPrefix& prefix) {
    // The loader's name comes from the folder, or dinput8.dll when none is found, and every
    // launch-option check below is done against that name.
    const PartReport& loader = Part(report, Role::Loader);
    ProtonReport proton;
    // An empty steamFolder stays empty; WarnOfBuiltInLoader reads that as no Steam folder found.
    proton.steamFolder = steam.steamFolder.empty() ? "" : PathText(steam.steamFolder);
    proton.launchOptions = steam.launchOptions;
    proton.loader = loader.state == PartState::Found ? loader.file : "dinput8.dll";
    // True when any user's launch options load this loader native first.
    proton.nativeFirst = std::any_of(
        steam.launchOptions.begin(), steam.launchOptions.end(),
        [&](const std::string& options) { return LoadsNativeFirst(options, proton.loader); });
    proton.launchOption = NativeFirstLaunchOption(proton.loader);
    proton.prefixOverride = prefix.override;
    proton.build = prefix.build;
    // Whether the build loads it is known only for dinput8.dll; for another loader
    // buildLoadsNative stays unset, and ProtonEvidence takes that as no.
    if (proton.build && EqualsIgnoringCase(proton.loader, "dinput8.dll")) {
        proton.buildLoadsNative = BuildLoadsDinput8(*proton.build);
    }
    proton.lastPlayed = steam.lastPlayed;
    // Evidence from the launch options and from the registry is weighed together, because the
    // registry counts only where the options are silent.
    proton.evidence = ProtonEvidence(report, proton, OptionsSay(steam.launchOptions, proton.loader),
                                     PrefixSays(prefix.override));
    // Evidence from the build alone gets a note, no evidence gets a warning, and any stronger
    // evidence adds nothing.
    if (proton.evidence == "build") {
        NoteOfNativeBuild(report, loader.part, proton);
    } else if (proton.evidence.empty()) {
        WarnOfBuiltInLoader(report, loader.part, proton);
    }
    proton.loaderLoads = !proton.evidence.empty();
    // Stored last; the note or warning above reads the local copy.
    report.proton = std::move(proton);
}

namespace {

// What a copy is beside the module in place, name.
std::string CopyKind(const ModuleCopy& copy, const std::string& name,
                     const std::optional<FileVersion>& reference) {
    // A copy with the same bytes is named as a duplicate; otherwise its version is given. Version
    // parts that compare less than the reference make it older, while equal, greater or no
    // reference give "another copy".
    if (copy.sameBytes) {
        return "a second copy of " + name;
    }
    const std::string version = " (version " + copy.image.version.Text() + ")";
    if (reference && copy.image.version.parts < reference->parts) {
        return "an older copy of Ostrelle" + version;
    }
    return "another copy of Ostrelle" + version;
}

// A lone copy where Ostrelle.asi is missing is the module: it loads all the
// same.
void TakeLoneCopyAsModule(FileAccess& files, const fs::path& folder, const ModuleCopy& copy,
                          DoctorReport& report) {
    // The module part is rewritten in place, so every later verdict takes the copy as the module:
    // Found, under the copy's name, with no other place and no fix.
    PartReport& module = report.parts.at(static_cast<std::size_t>(Role::Module));
    module.state = PartState::Found;
    module.file = copy.name;
    module.elsewhere.clear();
    module.fix.clear();
    module.image = copy.image;
    // When the copy's facts cannot be read, the module's earlier modified time stays.
    if (const std::optional<FileFacts> facts = files.Facts(folder / PathFromUtf8(copy.name))) {
        module.modified = facts->modified;
    }
    Note(report, module.part, DoctorCode::ModuleCopy,
         "Ostrelle is in place as " + copy.name + " rather than " + ModuleName() +
             ": the ASI loader loads it all the same",
         "nothing is needed; to keep to one copy when you update, rename it " +
             std::string(ModuleName()));
}

}  // namespace

void JudgeGameVersion(DoctorReport& report) {
    const PartReport& game = Part(report, Role::Game);
    // Only a game with a version resource is compared, and not when the host's log is V2's.
    if (!game.image || game.image->kind != ImageKind::Versioned ||
        (report.hostLog && report.hostLog->host == HostKind::ScriptHookV2)) {
        return;
    }
    const PartReport& dll = Part(report, Role::Host);
    std::optional<FileVersion> host;
    std::string declared;
    // The host's version comes from the DLL's version resource, else from the version its log
    // header declares; with neither, nothing is compared.
    if (dll.image && dll.image->kind == ImageKind::Versioned) {
        host = dll.image->version;
        declared = dll.file;
    } else if (report.hostLog && report.hostLog->hookVersion) {
        host = ParseFileVersion(*report.hostLog->hookVersion);
        declared = "the header of " + report.hostLog->file;
    }
    // The game's build is its third number; the fourth is a revision that
    // the host's numbering does not follow.
    const auto& ours = game.image->version.parts;
    // Only the first three parts are compared: host 1.0.1436.x against game 1.0.1491.y gives the
    // note, while 1.0.1491.16 against 1.0.1491.50 is equal there and gives none.
    if (!host || !std::lexicographical_compare(host->parts.begin(), host->parts.begin() + 3,
                                               ours.begin(), ours.begin() + 3)) {
        return;
    }
    Note(report, dll.part, DoctorCode::GameNewerThanHost,
         "RDR2.exe is version " + game.image->version.Text() + ", newer than the " + host->Text() +
             " that " + declared +
             " declares: Script Hook RDR2 may need the update made for this game version, "
             "though it often runs on a newer game; the host's log decides",
         "if the game or Ostrelle does not start, get the Script Hook RDR2 made for this game "
         "version");
}

std::vector<ModuleCopy> FindCopies(FileAccess& files, const fs::path& folder,
                                   const FolderListing& listing, DoctorReport& report) {
    const PartReport& module = Part(report, Role::Module);
    std::optional<fs::path> own;
    // The module's own path: its file name when Found, the other place it sits when Misplaced.
    if (module.state == PartState::Found) {
        own = PathFromUtf8(module.file);
    } else if (module.state == PartState::Misplaced) {
        own = PathFromUtf8(module.elsewhere);
    }
    // A misplaced module still counts as loaded when its folder is exactly "scripts", ignoring
    // case: "scripts/Ostrelle.asi" counts, while "mods/Ostrelle.asi" does not.
    const bool loaded = own && (module.state == PartState::Found ||
                                EqualsIgnoringCase(PathText(own->parent_path()), "scripts"));
    std::vector<ModuleCopy> copies = FindModuleCopies(files, folder, listing, own);
    // Every copy is listed in the report, including one promoted to the module below.
    for (const ModuleCopy& copy : copies) {
        report.copies.push_back(copy.name);
    }
    const bool absent = module.state == PartState::Missing || module.state == PartState::Misplaced;
    // When the module is missing, or misplaced where it does not load, the first copy becomes the
    // module and leaves the returned list, so WarnOfCopies does not warn of it.
    if (absent && !loaded && !copies.empty()) {
        TakeLoneCopyAsModule(files, folder, copies.front(), report);
        copies.erase(copies.begin());
    }
    return copies;
}

void WarnOfCopies(DoctorReport& report, const std::vector<ModuleCopy>& copies) {
    const PartReport& inPlace = Part(report, Role::Module);
    // The versions of copies are compared with the module in place, else with the tool's own
    // version.
    const std::optional<FileVersion> reference =
        inPlace.state == PartState::Found && inPlace.image
            ? std::optional<FileVersion>(inPlace.image->version)
            : ParseFileVersion(report.toolVersion);
    const std::string name = inPlace.state == PartState::Found ? inPlace.file : ModuleName();
    std::vector<std::string> others;
    for (const ModuleCopy& copy : copies) {
        others.push_back(copy.name);
    }
    // Worked out once; every copy's warning then says whether the host's log confirms a second
    // registration.
    const bool confirmed = report.hostLog && LogConfirms(*report.hostLog, others);
    for (const ModuleCopy& copy : copies) {
        // One warning per copy that remains; the fix removes that copy, not the module in place.
        Warn(report, inPlace.part, DoctorCode::ModuleCopy,
             copy.name + " is " + CopyKind(copy, name, reference) +
                 ": the ASI loader loads both, and each presses attack after every shot" +
                 (confirmed ? "; the host's log confirms it: Ostrelle was registered more than "
                              "once when the game last started"
                            : ""),
             "remove " + copy.name);
    }
}

}  // namespace ostrelle::tool

/*
 * Turns the failures and exceptions parsed from the host's log into warnings and notes filed under
 * "hostLog". JudgeFailures warns once for each distinct missing native, telling the module's own
 * apart from another script's. It folds all other failures into a single host-failed warning.
 * JudgeExceptions reports each throwing script once: as a warning when it is the module, as a note
 * otherwise.
 */
#include "ostrelle/doctor/host_failure_verdicts.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ostrelle/common/text.h"
#include "ostrelle/doctor/verdict_support.h"

namespace ostrelle::tool {
namespace {

std::string LineText(const HostFailure& failure) {
    return "line " + std::to_string(failure.line) + ": " + failure.text;
}

void WarnOfMissingNative(DoctorReport& report, const HostFailure& failure) {
    // Precondition: failure.native is set; JudgeFailures calls this only then.
    const std::string native = NativeText(*failure.native);
    if (failure.ours) {
        AddWarning(
            report, "hostLog", DoctorCode::NativeMissingOurs,
            "Ostrelle calls a native that this game or Script Hook RDR2 lacks, " + native +
                ": this Ostrelle needs an update for this game version",
            "get the newest Ostrelle release; until one is made for this game version, remove "
            "Ostrelle.asi so that the game and your other scripts run");
        return;
    }
    // A script name that is empty, or is the module's own file name compared without case, is not
    // blamed, so the warning falls back to advice about other scripts in general.
    const bool named =
        !failure.script.empty() && !EqualsIgnoringCase(failure.script, ModuleFileName());
    if (named) {
        AddWarning(
            report, "hostLog", DoctorCode::NativeMissingOther,
            "another script calls a native this game lacks, " + native + ": likely " +
                failure.script +
                ", whose main started last before the failure. The failure stops Script Hook "
                "RDR2, and Ostrelle with it",
            "update " + failure.script +
                " for this game version, or take it out of the game folder, then start the "
                "game again");
        return;
    }
    AddWarning(report, "hostLog", DoctorCode::NativeMissingOther,
               "another script calls a native this game lacks, " + native +
                   ". The failure stops Script Hook RDR2, and Ostrelle with it",
               "update your other .asi scripts for this game version, or take them out one at a "
               "time to find the one that fails");
}

void WarnOfHostFailure(DoctorReport& report, const HostLog& log, bool unknownGameVersion) {
    const std::string game = VersionText(PartOf(report, Role::Game));
    if (log.host == HostKind::ScriptHookV2) {
        AddWarning(
            report, "hostLog", DoctorCode::HostFailed,
            "Script Hook RDR2 V2 reported an error when the game last started, line " +
                std::to_string(log.failureLine) + "; RDR2.exe: " + game,
            "get the newest Script Hook RDR2 V2; if the error names a native, update your other "
            "scripts for this game version or take them out one at a time to find the one "
            "that fails");
        return;
    }
    // Shared by both non-V2 warnings below.
    const char* fix =
        "get the Script Hook RDR2 made for this game version and replace ScriptHookRDR2.dll "
        "and dinput8.dll with its files";
    // Naming the host's version needs both an unknown-game-version failure and a version from the
    // log's header; otherwise the general warning shows both file versions instead.
    if (unknownGameVersion && log.hookVersion) {
        AddWarning(report, "hostLog", DoctorCode::HostFailed,
                   "Script Hook RDR2 " + *log.hookVersion +
                       " does not know this game version (RDR2.exe: " + game +
                       "): after a game update, Script Hook RDR2 needs an update too",
                   fix);
        return;
    }
    AddWarning(
        report, "hostLog", DoctorCode::HostFailed,
        "Script Hook RDR2 reported a failure when the game last started with it; after a game "
        "update, Script Hook RDR2 needs an update too. RDR2.exe: " +
            game + "; ScriptHookRDR2.dll: " + VersionText(PartOf(report, Role::Host)),
        fix);
}

}  // namespace

std::string NativeText(std::uint64_t hash) {
    // 19 bytes hold "0x", 16 hex digits and the terminating null; %016llX zero-pads, so 0x1F
    // prints as 0x000000000000001F.
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(hash));
    return text;
}

void JudgeFailures(DoctorReport& report, const HostLog& log) {
    // Hashes already warned of, so a native failing on several lines yields one warning.
    std::vector<std::uint64_t> told;
    bool otherFailure = false;
    bool unknownGameVersion = false;
    bool lastLineTold = false;
    for (const HostFailure& failure : log.failures) {
        // A missing-native failure that carries no hash is treated as an other failure.
        if (failure.kind != FailureKind::MissingNative || !failure.native) {
            otherFailure = true;
            unknownGameVersion =
                unknownGameVersion || failure.kind == FailureKind::UnknownGameVersion;
            continue;
        }
        // Records whether the log's last failing line was a missing native, even when that native
        // was already warned of.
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

void JudgeExceptions(DoctorReport& report, const HostLog& log) {
    std::vector<std::string> told;
    for (const HostFailure& exception : log.exceptions) {
        // Scripts are compared without case, so OTHER.asi and other.asi count as one script, and
        // only its first exception is reported.
        const auto same = [&](const std::string& script) {
            return EqualsIgnoringCase(script, exception.script);
        };
        if (std::any_of(told.begin(), told.end(), same)) {
            continue;
        }
        told.push_back(exception.script);
        if (exception.ours) {
            AddWarning(
                report, "hostLog", DoctorCode::ModuleException,
                "Ostrelle raised an exception when the game last started, and " + HostName(log) +
                    " stopped running it: " + LineText(exception),
                "get the newest Ostrelle release; if it happens again, report it with this log");
        } else {
            AddNote(report, "hostLog", DoctorCode::ScriptException,
                    "another script, " + exception.script +
                        ", raised an exception when the game last started: " + LineText(exception),
                    "if the game misbehaves, update " + exception.script +
                        " or take it out of the game folder");
        }
    }
}

}  // namespace ostrelle::tool

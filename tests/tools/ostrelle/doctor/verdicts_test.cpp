// What the doctor tells of the last game start from the host's log, on
// hand-made logs where the verdict's rules are easier seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cocking/natives.h"
#include "ostrelle/doctor/doctor.h"
#include "ostrelle/doctor/host_failure_verdicts.h"
#include "ostrelle/doctor/host_log_verdicts.h"
#include "ostrelle/platform/memory_file_access.h"
#include "support/case_names.h"
#include "tools/ostrelle/support/doctor_states.h"
#include "tools/ostrelle/support/game_folder.h"
#include "tools/ostrelle/support/host_log_lines.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ostrelle::tool::DoctorCode;
using ostrelle::tool::DoctorFinding;
using ostrelle::tool::DoctorReport;
using ostrelle::tool::FailureKind;
using ostrelle::tool::HostFailure;
using ostrelle::tool::HostLog;
using ostrelle::tool::Json;
using ostrelle::tool::ModuleInLog;
using ostrelle::tool::NativeText;
using testing_support::PrintTo;
using tool_testing::Codes;
using tool_testing::kLaunchedLine;
using tool_testing::kRegistered;
using tool_testing::kStart;
using tool_testing::kTrainerLaunched;
using tool_testing::kTrainerLine;
using tool_testing::Log;
using tool_testing::OstrellePe;
using tool_testing::Pe;
using tool_testing::Unwrapped;

// Text of a native the module itself uses, so a missing-native line carrying it is judged
// native-missing-ours.
const std::string kOurs = NativeText(ostrelle::natives::PlayerPed);

// The rules behind the verdicts, on logs made by hand beside a folder held
// in memory, whose files are from 1000 s after 1970.
constexpr std::int64_t kModuleTime = 1000;

// A game folder with every part in place, from kModuleTime, beside the host
// library given.
ostrelle::tool::MemoryFileAccess CompleteFolder(const std::string& host) {
    ostrelle::tool::MemoryFileAccess files;
    // The game is at 1.0.1491.50; the GameVersions rows compare host library versions against this
    // value.
    files.AddFile("game/RDR2.exe", Pe({{1, 0, 1491, 50}}), kModuleTime);
    files.AddFile("game/ScriptHookRDR2.dll", host, kModuleTime);
    files.AddFile("game/dinput8.dll", Pe(std::nullopt), kModuleTime);
    files.AddFile("game/Ostrelle.asi", OstrellePe({2, 3, 4, 0}), kModuleTime);
    files.AddFile("game/Ostrelle.ini", tool_testing::kCleanIni, kModuleTime);
    return files;
}

// log edits the HostLog that Judge fills in beforehand. folder edits the file map before the
// memory folder is built. absent lists phrases that must not appear.
struct JudgedCase {
    const char* name;
    std::function<void(HostLog&)> log;
    std::function<void(std::map<std::string, std::string>&)> folder;  // name to bytes
    std::vector<std::string> warnings;
    std::vector<std::string> notes;
    std::vector<std::string> words;  // in the messages and fixes
    std::vector<std::string> absent;
};

// It diagnoses the folder, then swaps in a hand-made host log and judges only that. Clearing the
// findings and notes in between is needed: without it, whatever Diagnose found in the folder would
// mix with the log verdicts the rows expect.
DoctorReport Judge(const JudgedCase& c) {
    std::map<std::string, std::string> names = {
        {"RDR2.exe", Pe({{1, 0, 1491, 50}})},
        {"ScriptHookRDR2.dll", Pe({{1, 0, 1491, 17}})},
        {"dinput8.dll", Pe(std::nullopt)},
        {"Ostrelle.asi", tool_testing::OstrellePe({2, 3, 4, 0})},
        {"Ostrelle.ini", tool_testing::kCleanIni},
    };
    // Most rows pass an empty folder function, so it is called only when set.
    if (c.folder) {
        c.folder(names);
    }
    ostrelle::tool::MemoryFileAccess files;
    for (const auto& [name, bytes] : names) {
        files.AddFile("game/" + name, bytes, kModuleTime);
    }
    DoctorReport report = ostrelle::tool::Diagnose(files, "game", tool_testing::kToolVersion);
    report.findings.clear();
    report.notes.clear();
    // The defaults are a host that never registered Ostrelle and ran only NativeTrainer.asi,
    // written 10 s after the files. Left unchanged, as in TheOverrideNamesTheLoaderThere, they
    // give module-not-loaded.
    HostLog log;
    log.file = "ScriptHookRDR2.log";
    log.host = ostrelle::tool::HostKind::ScriptHook;
    log.module = ModuleInLog::NotRegistered;
    log.scripts = {"NativeTrainer.asi"};
    log.modified = kModuleTime + 10;
    // The row's edit runs after the defaults, so it can override or clear any of them.
    c.log(log);
    report.hostLog = log;
    ostrelle::tool::JudgeHostLog(report);
    return report;
}

// The names keep the order of the items, which is the order each expected vector lists them in.
std::vector<std::string> CodeNames(const std::vector<DoctorFinding>& items) {
    std::vector<std::string> names;
    for (const DoctorFinding& item : items) {
        names.emplace_back(ostrelle::tool::CodeName(item.code));
    }
    return names;
}

// The arguments follow the aggregate order of HostFailure, with "FATAL" as its second field. By
// default there is no native, no script and ours is false.
HostFailure Failure(std::size_t line, FailureKind kind, std::optional<std::uint64_t> native = {},
                    std::string script = {}, bool ours = false) {
    return {line, "FATAL", kind, native, std::move(script), ours};
}

class JudgedLogs : public testing::TestWithParam<JudgedCase> {};

TEST_P(JudgedLogs, GiveTheVerdicts) {
    const JudgedCase& c = GetParam();
    const DoctorReport report = Judge(c);
    EXPECT_EQ(CodeNames(report.findings), c.warnings);
    EXPECT_EQ(CodeNames(report.notes), c.notes);
    std::string said;
    for (const auto* items : {&report.findings, &report.notes}) {
        for (const DoctorFinding& item : *items) {
            // Each item adds "message / fix" on its own line, so a phrase may be looked for in
            // either part.
            said += item.message + " / " + item.fix + "\n";
        }
    }
    for (const std::string& word : c.words) {
        EXPECT_NE(said.find(word), std::string::npos) << word << "\n" << said;
    }
    for (const std::string& word : c.absent) {
        EXPECT_EQ(said.find(word), std::string::npos) << word << "\n" << said;
    }
}

// Log times equal to the module's or missing still give module-not-loaded: neither counts as a
// module put there since. A missing module, or a log that cannot be read, gives no log verdict at
// all.
INSTANTIATE_TEST_SUITE_P(
    Table, JudgedLogs,
    testing::Values(
        JudgedCase{"ModuleAsOldAsTheLogWasNotLoaded",
                   [](HostLog& l) { l.modified = kModuleTime; },
                   {},
                   {"module-not-loaded"},
                   {},
                   {"dinput8=n,b"},
                   {}},
        JudgedCase{"NoTimeForTheLogIsNoExcuse",
                   [](HostLog& l) { l.modified.reset(); },
                   {},
                   {"module-not-loaded"},
                   {},
                   {},
                   {}},
        JudgedCase{"TheOverrideNamesTheLoaderThere",
                   [](HostLog&) {},
                   [](std::map<std::string, std::string>& f) {
                       // The loader now sits under another name. The fix must name that file and
                       // build its override from it: version.dll gives "version=n,b".
                       f["version.dll"] = f.at("dinput8.dll");
                       f.erase("dinput8.dll");
                   },
                   {"module-not-loaded"},
                   {},
                   {"next to version.dll", "version=n,b"},
                   {}},
        JudgedCase{"MissingModuleHasItsOwnFix",
                   [](HostLog&) {},
                   [](std::map<std::string, std::string>& f) { f.erase("Ostrelle.asi"); },
                   {},
                   {},
                   {},
                   {}},
        JudgedCase{"HostThatStoppedBeforeAnyScriptSaysWhyItself",
                   [](HostLog& l) {
                       l.scripts.clear();
                       l.failures = {Failure(3, FailureKind::UnknownGameVersion)};
                       l.failureLine = 3;
                   },
                   {},
                   {"host-failed"},
                   {},
                   {},
                   {}},
        JudgedCase{"UnknownVersionWithoutHeaderGivesTheFilesVersions",
                   [](HostLog& l) {
                       // This log has no header, so the message gives the versions from the files:
                       // the game at 1.0.1491.50 and the library at 1.0.1491.17 from Judge's map.
                       l.module = ModuleInLog::Launched;
                       l.failures = {Failure(3, FailureKind::UnknownGameVersion)};
                       l.failureLine = 3;
                   },
                   {},
                   {"host-failed"},
                   {},
                   {"RDR2.exe: version 1.0.1491.50", "ScriptHookRDR2.dll: version 1.0.1491.17"},
                   {}},
        JudgedCase{"OneWarningForANativeMissingTwice",
                   [](HostLog& l) {
                       // The same native and script on two lines give one warning. The hash is
                       // printed as 16 zero-padded hex digits: 0xA1 becomes 0x00000000000000A1.
                       l.module = ModuleInLog::Launched;
                       l.failures = {Failure(4, FailureKind::MissingNative, 0xA1, "A.asi"),
                                     Failure(5, FailureKind::MissingNative, 0xA1, "A.asi")};
                       l.failureLine = 5;
                   },
                   {},
                   {"native-missing-other"},
                   {},
                   {"0x00000000000000A1", "likely A.asi"},
                   {}},
        JudgedCase{"ALaterErrorLineIsStillTold",
                   [](HostLog& l) {
                       l.module = ModuleInLog::Launched;
                       l.failures = {Failure(4, FailureKind::MissingNative, 0xA1, "", true)};
                       l.failureLine = 6;
                   },
                   {},
                   {"native-missing-ours", "host-failed"},
                   {},
                   {"Ostrelle needs an update"},
                   {}},
        JudgedCase{"NoScriptLaunchedNamesNone",
                   [](HostLog& l) {
                       // Ostrelle was only registered and the failure names no script. The verdict
                       // is native-missing-other with advice to remove scripts one at a time, and
                       // no script is called "likely".
                       l.module = ModuleInLog::Registered;
                       l.failures = {Failure(4, FailureKind::MissingNative, 0xA1)};
                       l.failureLine = 4;
                   },
                   {},
                   {"native-missing-other"},
                   {"module-not-started"},
                   {"take them out one at a time"},
                   {"likely"}},
        // Its hash is not one the module calls: the script named last may
        // have been another's, whose thread ran on.
        JudgedCase{"OursLaunchedLastIsNotBlamed",
                   [](HostLog& l) {
                       // ours is false even though the script named is Ostrelle's under another
                       // case, so the verdict stays native-missing-other and the module is not
                       // blamed.
                       l.module = ModuleInLog::Launched;
                       l.failures = {Failure(4, FailureKind::MissingNative, 0xA1, "ostrelle.ASI")};
                       l.failureLine = 4;
                   },
                   {},
                   {"native-missing-other"},
                   {},
                   {},
                   {"likely"}},
        JudgedCase{"UnreadableLogSaysNothing",
                   [](HostLog& l) { l.readable = false; },
                   {},
                   {},
                   {},
                   {},
                   {}}),
    testing_support::CaseName());

// Whole logs of either host, read and judged as the doctor does: each verdict
// from the last start alone, one line counter, and a log it cannot read never
// called well.
struct LoggedCase {
    const char* name;
    // A plain function pointer that builds the whole log text. Rows pass captureless lambdas,
    // which convert to it.
    std::string (*log)();
    std::vector<std::string> warnings;
    std::vector<std::string> notes;
    std::vector<std::string> words;  // in the text
};

// Drops every CR, so "a\r\nb" becomes "a\nb".
std::string LfOnly(std::string text) {
    std::string out;
    for (const char c : text) {
        if (c != '\r') {
            out += c;
        }
    }
    return out;
}

// Drops every LF, so "a\r\nb" becomes "a\rb" and CR alone ends each line.
std::string CrOnly(std::string text) {
    std::string out;
    for (const char c : text) {
        if (c != '\n') {
            out += c;
        }
    }
    return out;
}

// The other host's log format: a bracketed [INIT] tag, and build and version given on a line of
// their own.
const std::string kV2Init = "[16:23:19] [INIT] Initializing ScriptHook for Red Dead Redemption 2";
const std::string kV2Build = "[16:23:19] Build: Tue Jul 16 14:38:59 2024 Version: 1.9 Tester";
// This host logs hours, minutes and seconds without zero padding, as in [17:1:7], and names each
// script by its full path.
const std::string kV2Ostrelle =
    "[17:1:7] [SCRIPTS] Starting audiotest thread for D:\\RDR2\\Ostrelle.asi with Id 50";
const std::string kV2Banking =
    "[17:1:7] [SCRIPTS] Starting audiotest thread for D:\\RDR2\\Banking.asi with Id 49";

class LoggedStarts : public testing::TestWithParam<LoggedCase> {};

// Each log is read from a complete folder, with a library at 1.0.1491.17 and the log written 10 s
// after the files. "all is well" must appear only with no warning and a log the doctor could read.
TEST_P(LoggedStarts, AreJudgedByTheLastStartAlone) {
    const LoggedCase& c = GetParam();
    ostrelle::tool::MemoryFileAccess files = CompleteFolder(Pe({{1, 0, 1491, 17}}));
    files.AddFile("game/ScriptHookRDR2.log", c.log(), kModuleTime + 10);
    const DoctorReport report = ostrelle::tool::Diagnose(files, "game", tool_testing::kToolVersion);
    EXPECT_EQ(CodeNames(report.findings), c.warnings);
    EXPECT_EQ(CodeNames(report.notes), c.notes);
    const std::string text = Unwrapped(ostrelle::tool::FormatDoctor(report));
    for (const std::string& word : c.words) {
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    }
    // A log in neither format raises only a note, yet the report must still not call things well.
    const bool unread =
        std::find(c.notes.begin(), c.notes.end(), "host-log-unknown") != c.notes.end();
    EXPECT_EQ(text.find("all is well") != std::string::npos, c.warnings.empty() && !unread) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoggedStarts,
    testing::Values(
        LoggedCase{"EarlierStartsFailureIsHistory",
                   [] {
                       // Two starts in one file. The failure belongs to the first; the last start
                       // registered and launched Ostrelle, so no code is raised.
                       return Log({"[12:00:00] INIT: Started",
                                   "[12:00:01] FATAL: Unknown game version"}) +
                              Log({kStart, kRegistered, kLaunchedLine});
                   },
                   {},
                   {},
                   {"loaded and started when the game last started"}},
        // One warning for the missing native, on its true line, whatever
        // ends the lines.
        LoggedCase{"CrAloneOneWarning",
                   [] {
                       return CrOnly(Log({kStart, kRegistered, kLaunchedLine,
                                          "[17:48:31] FATAL: Can't find native " + kOurs}));
                   },
                   {"native-missing-ours"},
                   {},
                   {"line 6 reports a failure"}},
        LoggedCase{"LfOnlyOneWarning",
                   [] {
                       return LfOnly(Log({kStart, kRegistered, kLaunchedLine,
                                          "[17:48:31] FATAL: Can't find native " + kOurs}));
                   },
                   {"native-missing-ours"},
                   {},
                   {"line 6 reports a failure"}},
        LoggedCase{"StoppedDuringItsStartBlamesTheHost",
                   [] { return Log({kStart}); },
                   {"host-stopped-early"},
                   {},
                   {"the host's start failed, not Ostrelle's place"}},
        LoggedCase{"OurExceptionIsAWarning",
                   [] {
                       // An exception in Ostrelle.asi is a warning, and its message quotes the
                       // line with its number.
                       return Log({kStart, kRegistered, kLaunchedLine,
                                   "[17:50:00] CORE: An exception occurred while executing "
                                   "'Ostrelle.asi' (0x1), id 54"});
                   },
                   {"module-exception"},
                   {},
                   {"line 6: [17:50:00] CORE: An exception occurred"}},
        LoggedCase{"AnotherScriptsExceptionIsANote",
                   [] {
                       // An exception in another script is only a note, so the report may still
                       // say "all is well".
                       return Log({kStart, kRegistered, kLaunchedLine,
                                   "[17:50:00] CORE: An exception occurred while executing "
                                   "'NativeTrainer.asi' (0x2), id 53"});
                   },
                   {},
                   {"script-exception"},
                   {"NativeTrainer.asi"}},
        LoggedCase{"OtherHostStartedOstrelle",
                   [] {
                       // The build line gives the version shown as V2 1.9. Ostrelle launches after
                       // Banking, and this counts as loaded and started.
                       return kV2Init + "\r\n" + kV2Build + "\r\n" + kV2Banking + "\r\n" +
                              kV2Ostrelle + "\r\n";
                   },
                   {},
                   {},
                   {"Script Hook RDR2 V2 1.9", "loaded and started when the game last started"}},
        LoggedCase{"OtherHostsError",
                   [] {
                       return kV2Init + "\r\n" + kV2Ostrelle + "\r\n" +
                              "[17:2:30] [Error] [Invoker] Error executing native "
                              "0x89F5E7ADECCCB49C at 0x7FF787F3DE80\r\n";
                   },
                   {"host-failed"},
                   {},
                   {"line 3 reports a failure", "Script Hook RDR2 V2 reported an error"}},
        LoggedCase{"OtherHostWithoutOstrelle",
                   [] { return kV2Init + "\r\n" + kV2Banking + "\r\n"; },
                   {"module-not-loaded"},
                   {},
                   {"Script Hook RDR2 V2 ran, but Ostrelle was not among its scripts"}},
        LoggedCase{"OtherHostStartedNothingYet",
                   [] { return kV2Init + "\r\n" + kV2Build + "\r\n"; },
                   {},
                   {"host-stopped-early"},
                   {"started no script"}},
        LoggedCase{"NeitherHostsFormat",
                   [] { return std::string("something else entirely\r\n"); },
                   {},
                   {"host-log-unknown"},
                   {"cannot read", "whether Ostrelle loads is unknown"}}),
    testing_support::CaseName());

// The game newer than the version the host declares: its library's, else
// its log's header; never for the other host, which numbers its own releases.
struct GameVersionCase {
    const char* name;
    std::optional<std::array<std::uint16_t, 4>> host;  // the library's version
    std::string log;
    bool noted;
};

class GameVersions : public testing::TestWithParam<GameVersionCase> {};

TEST_P(GameVersions, NoteAGameNewerThanTheHost) {
    const GameVersionCase& c = GetParam();
    // Pe(nullopt) gives a library with no version, so the comparison must fall back on the log's
    // header.
    ostrelle::tool::MemoryFileAccess files = CompleteFolder(Pe(c.host));
    if (!c.log.empty()) {
        files.AddFile("game/ScriptHookRDR2.log", c.log, kModuleTime + 10);
    }
    const DoctorReport report = ostrelle::tool::Diagnose(files, "game", tool_testing::kToolVersion);
    const auto note = std::find_if(
        report.notes.begin(), report.notes.end(),
        [](const DoctorFinding& n) { return n.code == DoctorCode::GameNewerThanHost; });
    ASSERT_EQ(note != report.notes.end(), c.noted);
    if (c.noted) {
        // The note names both sides: the game's 1.0.1491.50 and the host's 1.0.1436.
        EXPECT_NE(note->message.find("1.0.1491.50"), std::string::npos) << note->message;
        EXPECT_NE(note->message.find("1.0.1436"), std::string::npos) << note->message;
        // The note does not change the exit status.
        EXPECT_EQ(report.ExitStatus(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GameVersions,
    testing::Values(
        GameVersionCase{"SameBuildOtherRevision", {{1, 0, 1491, 17}}, "", false},
        GameVersionCase{"OlderLibrary", {{1, 0, 1436, 31}}, "", true},
        GameVersionCase{"NewerLibrary", {{1, 0, 1491, 60}}, "", false},
        GameVersionCase{"HeaderWhenTheLibraryHasNone", std::nullopt,
                        Log({kStart, kRegistered, kLaunchedLine}), true},
        GameVersionCase{"TwoVersionsInTheHeaderCompareNot", std::nullopt,
                        "// RDR 2 SCRIPT HOOK (build Jul 15 2026, v3889.0/1158.13)\r\n" + kStart +
                            "\r\n" + kRegistered + "\r\n",
                        false},
        GameVersionCase{"OtherHostNumbersItsOwn",
                        {{1, 9, 0, 0}},
                        "[1:2:3] [INIT] Initializing ScriptHook for Red Dead Redemption 2\r\n",
                        false}),
    testing_support::CaseName());

// On Windows, Steam's LastPlayed for a game in one of its libraries: a start
// since the install that left no host's log is a warning of what stops the
// loader there, with no word of wine; an earlier start, none, or a log of
// that start is not.
struct WindowsPlayedCase {
    // Both times are offsets from kModuleTime in seconds, and either may be absent.
    const char* name;
    std::optional<std::int64_t> played;  // after the install
    std::optional<std::int64_t> log;     // the log's time, after the install
    bool launched;                       // the log's start launched Ostrelle
    std::vector<std::string> warnings;
    std::vector<std::string> notes;
};

class WindowsPlayed : public testing::TestWithParam<WindowsPlayedCase> {};

TEST_P(WindowsPlayed, WarnsOfAStartTheHostNeverSaw) {
    const WindowsPlayedCase& c = GetParam();
    ostrelle::tool::MemoryFileAccess files = CompleteFolder(Pe({{1, 0, 1491, 17}}));
    if (c.log) {
        files.AddFile("game/ScriptHookRDR2.log",
                      c.launched ? Log({kStart, kTrainerLine, kRegistered, kLaunchedLine})
                                 : Log({kStart, kTrainerLine, kTrainerLaunched}),
                      kModuleTime + *c.log);
    }
    // The row's offset becomes an absolute time: 100 gives 1100, just after the files written at
    // 1000.
    const std::optional<std::int64_t> lastPlayed =
        c.played ? std::optional<std::int64_t>(kModuleTime + *c.played) : std::nullopt;
    // lastPlayed is the sixth argument, after the tool version and two values left empty here.
    const DoctorReport report = ostrelle::tool::Diagnose(files, "game", tool_testing::kToolVersion,
                                                         std::nullopt, std::nullopt, lastPlayed);
    const std::string text = Unwrapped(ostrelle::tool::FormatDoctor(report));
    const Json json = Json::parse(ostrelle::tool::FormatDoctorJson(report));
    EXPECT_EQ(Codes(json.at("findings")), c.warnings) << text;
    EXPECT_EQ(Codes(json.at("notes")), c.notes) << text;
    EXPECT_EQ(json.at("lastPlayed"), lastPlayed ? Json(*lastPlayed) : Json(nullptr));
    // "proton" stays null, and below no wine advice may appear, since the warning expected here is
    // the Windows one.
    EXPECT_TRUE(json.at("proton").is_null());
    EXPECT_EQ(text.find("wine"), std::string::npos) << text;
    EXPECT_EQ(text.find("WINEDLLOVERRIDES"), std::string::npos) << text;
    if (!c.warnings.empty()) {
        EXPECT_EQ(report.ExitStatus(), 1);
        for (const char* words :
             {"the game was started after Ostrelle.asi and dinput8.dll were put here",
              "An antivirus may have removed or blocked dinput8.dll", "another copy of the game",
              "Manage, Browse local files"}) {
            EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
        }
    }
}

// A start at +100 with no log, or with a log from -50 written before that start, warns. A
// launching log at +150 tells of that start, so nothing is raised. A start at -100 before the
// install, or none at all, leaves only no-host-log.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowsPlayed,
    testing::Values(
        WindowsPlayedCase{"PlayedSinceTheInstallWithoutALog",
                          100,
                          std::nullopt,
                          false,
                          {"played-without-host"},
                          {}},
        WindowsPlayedCase{
            "PlayedSinceTheInstallWithAnOlderLog", 100, -50, false, {"played-without-host"}, {}},
        WindowsPlayedCase{"TheLogTellsOfThatStart", 100, 150, true, {}, {}},
        WindowsPlayedCase{"PlayedBeforeTheInstall", -100, std::nullopt, false, {}, {"no-host-log"}},
        WindowsPlayedCase{"NeverPlayed", std::nullopt, std::nullopt, false, {}, {"no-host-log"}}),
    testing_support::CaseName());

// Every 23rd folder state the generator makes, in slices run apart: no
// report may contradict itself. 23 shares no factor with the number of
// any choice, so every value of each comes up; the fuzzer walks them all.
class GeneratedStates : public testing::TestWithParam<std::size_t> {};

// Slice k starts at k × 23 and steps by 8 × 23 = 184. Slice 1 checks 23, 207, 391 and so on, so
// together the slices cover every multiple of 23 exactly once.
constexpr std::size_t kStateSlices = 8;
constexpr std::size_t kStateStride = 23;

TEST_P(GeneratedStates, NeverContradictThemselves) {
    std::size_t checked = 0;
    for (std::size_t index = GetParam() * kStateStride; index < tool_testing::StateCount();
         index += kStateSlices * kStateStride) {
        const tool_testing::DoctorState state = tool_testing::StateAt(index);
        // States the filter rejects are skipped and not counted in checked.
        if (!tool_testing::StateMatters(state)) {
            continue;
        }
        ostrelle::tool::MemoryFileAccess files;
        // The builder fills the memory folder and returns the launch and lastPlayed values that
        // Diagnose takes.
        const tool_testing::StateSteam steam = tool_testing::BuildStateFolder(state, files);
        const DoctorReport report =
            ostrelle::tool::Diagnose(files, "game", tool_testing::kToolVersion, steam.launch,
                                     std::nullopt, steam.lastPlayed);
        // Every contradiction is reported with the state and the full text report, and the loop
        // goes on, so one slice shows all its failures.
        for (const std::string& broken : tool_testing::Contradictions(report)) {
            ADD_FAILURE() << tool_testing::Describe(state) << ": " << broken << "\n"
                          << ostrelle::tool::FormatDoctor(report);
        }
        ++checked;
    }
    // Each slice must check at least one state; otherwise a change to the stride, the count or the
    // filter could leave a slice testing nothing.
    EXPECT_GT(checked, 0U);
}

INSTANTIATE_TEST_SUITE_P(Slices, GeneratedStates, testing::Range<std::size_t>(0, kStateSlices));

}  // namespace

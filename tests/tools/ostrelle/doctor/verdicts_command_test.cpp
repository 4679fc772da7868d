// What the doctor tells of the last game start from the host's log, and the
// second copies of the module it finds, through the command line on real
// folders.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "cocking/natives.h"
#include "ostrelle/common/json.h"
#include "ostrelle/doctor/doctor.h"
#include "ostrelle/doctor/host_failure_verdicts.h"
#include "ostrelle/platform/read_file.h"
#include "support/case_names.h"
#include "tools/ostrelle/support/cli_capture.h"
#include "tools/ostrelle/support/doctor_states.h"
#include "tools/ostrelle/support/game_folder.h"
#include "tools/ostrelle/support/host_log_lines.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ostrelle::tool::Json;
using ostrelle::tool::NativeText;
using testing_support::PrintTo;
using tool_testing::Cli;
using tool_testing::Codes;
using tool_testing::GameFolder;
using tool_testing::kLaunchedLine;
using tool_testing::kRegistered;
using tool_testing::kStart;
using tool_testing::kTrainerLaunched;
using tool_testing::kTrainerLine;
using tool_testing::Log;
using tool_testing::Pe;
using tool_testing::Unwrapped;

const std::string kOurs = NativeText(ostrelle::natives::PlayerPed);
constexpr char kForeign[] = "0xA1253A3C870B6843";

enum class ModuleTime { OlderThanLog, NewerThanLog };

struct CommandCase {
    const char* name;
    std::string log;  // empty: none
    ModuleTime module;
    std::vector<std::string> warnings;
    std::vector<std::string> notes;
    std::vector<std::string> words;  // in the text report
};

class LogVerdicts : public testing::TestWithParam<CommandCase> {};

// Each row runs the doctor twice on the same real folder, first with --json and then for text. The
// two runs must agree on the exit status. The text must hold every expected phrase, and the
// "warning:" and "note:" labels must show up exactly when codes of that kind are expected.
TEST_P(LogVerdicts, ThroughTheCommandLine) {
    const CommandCase& c = GetParam();
    GameFolder folder(OSTRELLE_VERSION);
    // One clock reading sets both file times, so their order is fixed. The log is written at now -
    // 1h, and the module at now - 2h (OlderThanLog) or at now (NewerThanLog), an hour before or
    // after the log.
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(folder.path() / "Ostrelle.asi",
                        c.module == ModuleTime::OlderThanLog ? now - 2h : now);
    // An empty log text means no log file is written at all, which is how the NoLog row gets its
    // no-host-log note.
    if (!c.log.empty()) {
        folder.Put("ScriptHookRDR2.log", c.log);
        fs::last_write_time(folder.path() / "ScriptHookRDR2.log", now - 1h);
    }
    std::string out;
    std::string err;
    // The JSON keeps warnings under "findings" and notes under "notes". The status is 1 when any
    // warning is expected and 0 otherwise, so notes alone never fail the run.
    const int status = Cli({"doctor", "--json", folder.path().string()}, out, err);
    const Json json = Json::parse(out);
    EXPECT_EQ(Codes(json.at("findings")), c.warnings) << out;
    EXPECT_EQ(Codes(json.at("notes")), c.notes) << out;
    EXPECT_EQ(status, c.warnings.empty() ? 0 : 1);

    // out and err are reused from the JSON run. The text run must give the same status and must
    // write nothing to the error stream.
    EXPECT_EQ(Cli({"doctor", folder.path().string()}, out, err), status);
    EXPECT_EQ(err, "");
    const std::string text = Unwrapped(out);
    for (const std::string& word : c.words) {
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << out;
    }
    // Checked both ways: a row with no warning codes must not print "warning:" at all, and a row
    // with some must print it.
    EXPECT_EQ(text.find("warning:") != std::string::npos, !c.warnings.empty()) << out;
    EXPECT_EQ(text.find("note:") != std::string::npos, !c.notes.empty()) << out;
}

// When the log registers and launches Ostrelle, no codes follow. Registered but never launched
// gives the module-not-started note. Not registered gives the module-not-loaded warning, unless
// the module is newer than the log; then it is only the module-newer-than-log note. In
// MissingNativeOfAnother, kLaunchedLine comes before kTrainerLaunched, so the trainer is the
// script launched last and is the one named "likely".
INSTANTIATE_TEST_SUITE_P(
    Table, LogVerdicts,
    testing::Values(
        CommandCase{"LoadedAndStarted",
                    Log({kStart, kRegistered, kTrainerLine, kTrainerLaunched, kLaunchedLine}),
                    ModuleTime::OlderThanLog,
                    {},
                    {},
                    {"Script Hook RDR2 1.0.1436.31, built May  3 2022",
                     "Ostrelle was loaded and started when the game last started, at 17:46:41",
                     "all is well"}},
        CommandCase{"LoadedButNotStarted",
                    Log({kStart, kRegistered, kTrainerLine}),
                    ModuleTime::OlderThanLog,
                    {},
                    {"module-not-started"},
                    {"Ostrelle was loaded but not started", "quit before a save was loaded",
                     "all is well"}},
        CommandCase{"NotLoaded",
                    Log({kStart, kTrainerLine, kTrainerLaunched}),
                    ModuleTime::OlderThanLog,
                    {"module-not-loaded"},
                    {},
                    {"Ostrelle was not loaded", "did not load Ostrelle.asi",
                     "WINEDLLOVERRIDES=\"dinput8=n,b\" %command%", "1 warning"}},
        CommandCase{"NotLoadedButPutHereSince",
                    Log({kStart, kTrainerLine, kTrainerLaunched}),
                    ModuleTime::NewerThanLog,
                    {},
                    {"module-newer-than-log"},
                    {"was put here after the game last started",
                     "start the game once, then run ostrelle doctor again"}},
        CommandCase{"MissingNativeOfOurs",
                    Log({kStart, kRegistered, kTrainerLine, kTrainerLaunched, kLaunchedLine,
                         "[17:48:31] FATAL: Can't find native " + kOurs}),
                    ModuleTime::OlderThanLog,
                    {"native-missing-ours"},
                    {},
                    {kOurs, "Ostrelle needs an update"}},
        CommandCase{"MissingNativeOfAnother",
                    Log({kStart, kRegistered, kTrainerLine, kLaunchedLine, kTrainerLaunched,
                         std::string("[17:48:31] FATAL: Can't find native ") + kForeign}),
                    ModuleTime::OlderThanLog,
                    {"native-missing-other"},
                    {},
                    {kForeign, "likely NativeTrainer.asi", "stops Script Hook RDR2, and Ostrelle"}},
        CommandCase{"UnknownGameVersion",
                    Log({kStart, "[17:46:41] FATAL: Unknown game version, check for updates"}),
                    ModuleTime::OlderThanLog,
                    {"host-failed"},
                    {},
                    {"Script Hook RDR2 1.0.1436.31 does not know this game version",
                     "RDR2.exe: version 1.0.1491.50", "needs an update"}},
        CommandCase{"NoLog",
                    "",
                    ModuleTime::OlderThanLog,
                    {},
                    {"no-host-log"},
                    {"none yet: Script Hook RDR2 has not run in this folder", "start the game once",
                     "all is well"}}),
    testing_support::CaseName());

// A copy in the folder under the name a browser gives a second download, one
// in scripts/ under another case, and a module of another release beside
// them: same size, other bytes, so no copy.
TEST(ModuleCopies, FoundByTheirBytesAndConfirmedByTheLog) {
    GameFolder folder(OSTRELLE_VERSION);
    // The real module's bytes, written below under other names, so those copies match it byte for
    // byte.
    const std::string module =
        ostrelle::tool::ReadWholeFile(folder.path() / "Ostrelle.asi").value();
    folder.Put("Ostrelle (1).asi", module);
    folder.Put("Scripts/ostrelle.ASI", module);
    folder.Put("Ostrelle - old.asi", Pe({{9, 9, 9, 9}}));
    // Same bytes but not an .asi name: the expected copies list leaves it out, so identical bytes
    // alone do not make a copy.
    folder.Put("Ostrelle - Copy.asi.bak", module);
    // Only 'Ostrelle (1).asi' is registered here, which is why the text says the log confirms that
    // copy and nothing is said of the one in Scripts/.
    folder.Put("ScriptHookRDR2.log", Log({kStart, kRegistered,
                                          "[17:46:41] INIT: Registering script 'Ostrelle (1).asi' "
                                          "(0x00007FFF1F580000)"}));
    std::string out;
    std::string err;
    // Status 1, because each second copy counts as a warning.
    EXPECT_EQ(Cli({"doctor", "--json", folder.path().string()}, out, err), 1);
    const Json json = Json::parse(out);
    EXPECT_EQ(json.at("copies"), Json::parse(R"(["Ostrelle (1).asi", "Scripts/ostrelle.ASI"])"));
    // ASSERT rather than EXPECT: the lines below index findings 0 and 1, and at() would throw if
    // there were fewer.
    ASSERT_EQ(Codes(json.at("findings")), (std::vector<std::string>{"module-copy", "module-copy"}))
        << out;
    EXPECT_EQ(json.at("findings").at(0).at("part"), "module");
    EXPECT_EQ(json.at("findings").at(0).at("fix"), "remove Ostrelle (1).asi");
    EXPECT_EQ(json.at("findings").at(1).at("fix"), "remove Scripts/ostrelle.ASI");

    EXPECT_EQ(Cli({"doctor", folder.path().string()}, out, err), 1);
    const std::string text = Unwrapped(out);
    EXPECT_NE(text.find("Ostrelle (1).asi is a second copy of Ostrelle.asi"), std::string::npos)
        << out;
    EXPECT_NE(text.find("the host's log confirms it"), std::string::npos) << out;
}

// The other release alone is no copy: status 0 and an empty list. A real copy added later is a
// warning, but with no log naming it the report must not claim that any log confirms it.
TEST(ModuleCopies, NoneWithoutTheLogsWord) {
    GameFolder folder(OSTRELLE_VERSION);
    folder.Put("Ostrelle - old.asi", Pe({{9, 9, 9, 9}}));
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"doctor", "--json", folder.path().string()}, out, err), 0) << out;
    EXPECT_EQ(Json::parse(out).at("copies"), Json::array());

    // Lowercase "scripts/" here, while the test above uses "Scripts/"; both spellings are
    // searched.
    folder.Put("scripts/Ostrelle.asi",
               ostrelle::tool::ReadWholeFile(folder.path() / "Ostrelle.asi").value());
    EXPECT_EQ(Cli({"doctor", folder.path().string()}, out, err), 1);
    EXPECT_NE(Unwrapped(out).find("scripts/Ostrelle.asi is a second copy"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("confirms"), std::string::npos) << out;
}

// With no Ostrelle.asi, a copy under a browser's name is the module the
// loader loads: found, listed among the copies, and the log that launched it
// says so; a second copy beside it is still a second copy.
TEST(ModuleCopies, ALoneCopyIsTheModule) {
    GameFolder folder(OSTRELLE_VERSION);
    const std::string module =
        ostrelle::tool::ReadWholeFile(folder.path() / "Ostrelle.asi").value();
    // The only module now sits under a browser's download name, and the log below registers and
    // launches it under that name.
    folder.Move("Ostrelle.asi", "Ostrelle (1).asi");
    folder.Put("ScriptHookRDR2.log",
               Log({kStart, "[17:46:41] INIT: Registering script 'Ostrelle (1).asi' (0x1)",
                    "[17:48:30] CORE: Launching main() for 'Ostrelle (1).asi' (0x1), id 53"}));
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"doctor", "--json", folder.path().string()}, out, err), 0) << out;
    Json json = Json::parse(out);
    EXPECT_EQ(json.at("copies"), Json::parse(R"(["Ostrelle (1).asi"])"));
    // Index 3 of "parts" is the module part, as in the other tests. It counts as found through the
    // renamed file.
    EXPECT_EQ(json.at("parts").at(3).at("state"), "found");
    EXPECT_EQ(json.at("parts").at(3).at("file"), "Ostrelle (1).asi");
    EXPECT_EQ(Codes(json.at("findings")), std::vector<std::string>{}) << out;
    // The log's launch line names the renamed file, and that is enough for the module to count as
    // launched.
    EXPECT_EQ(json.at("hostLog").at("ostrelle"), "launched") << out;
    EXPECT_EQ(Cli({"doctor", folder.path().string()}, out, err), 0) << out;
    EXPECT_EQ(out.find("not loaded"), std::string::npos) << out;

    // A second identical copy gives one module-copy warning. The first name stays the module, so
    // the fix removes only the new one.
    folder.Put("scripts/Ostrelle - Copy.asi", module);
    EXPECT_EQ(Cli({"doctor", "--json", folder.path().string()}, out, err), 1) << out;
    json = Json::parse(out);
    EXPECT_EQ(json.at("copies"),
              Json::parse(R"(["Ostrelle (1).asi", "scripts/Ostrelle - Copy.asi"])"));
    EXPECT_EQ(Codes(json.at("findings")), std::vector<std::string>{"module-copy"}) << out;
    EXPECT_EQ(json.at("findings").at(0).at("fix"), "remove scripts/Ostrelle - Copy.asi");
}

// Another release of Ostrelle, known by its product name, loads beside the
// module too; an older one is said to be older.
TEST(ModuleCopies, OtherReleasesByTheirProductName) {
    GameFolder folder(OSTRELLE_VERSION);
    const std::array<std::uint16_t, 4> ours =
        ostrelle::tool::ParseFileVersion(OSTRELLE_VERSION).value().parts;
    folder.Put("Ostrelle_old.asi", tool_testing::OstrellePe({0, 0, 1, 0}));
    // Our major number plus one: it is not older, so the message only says "another copy".
    folder.Put("Scripts/Ostrelle-next.asi",
               tool_testing::OstrellePe({static_cast<std::uint16_t>(ours[0] + 1), 0, 0, 0}));
    // Same version as ours but another product name. It is missing from the copies expected below,
    // so the product name, not the version, marks a file as a release of Ostrelle.
    folder.Put("Other.asi", tool_testing::BuildPe({true, ours, true, "Other"}).bytes);
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"doctor", "--json", folder.path().string()}, out, err), 1) << out;
    const Json json = Json::parse(out);
    EXPECT_EQ(json.at("copies"),
              Json::parse(R"(["Ostrelle_old.asi", "Scripts/Ostrelle-next.asi"])"));
    // The findings follow the order of the copies list: the older copy first, then the one in
    // Scripts/.
    const std::string first = json.at("findings").at(0).at("message");
    const std::string second = json.at("findings").at(1).at("message");
    EXPECT_TRUE(
        first.starts_with("Ostrelle_old.asi is an older copy of Ostrelle (version 0.0.1.0)"))
        << first;
    EXPECT_TRUE(second.starts_with("Scripts/Ostrelle-next.asi is another copy of Ostrelle"))
        << second;
}

// A file under the module's name that is not Ostrelle is no module: the part
// is missing, and its copies elsewhere are listed.
TEST(ModuleCopies, AFileUnderTheNameThatIsNotOstrelle) {
    GameFolder folder(OSTRELLE_VERSION);
    folder.Put("Ostrelle.asi", Pe({{1, 0, 0, 0}}));
    std::string out;
    std::string err;
    // Status 2 comes with an empty findings list, so this state raises the status without a
    // warning code.
    EXPECT_EQ(Cli({"doctor", "--json", folder.path().string()}, out, err), 2) << out;
    const Json json = Json::parse(out);
    EXPECT_EQ(json.at("parts").at(3).at("state"), "not-ostrelle");
    EXPECT_EQ(Codes(json.at("findings")), std::vector<std::string>{}) << out;
    EXPECT_EQ(Cli({"doctor", folder.path().string()}, out, err), 2) << out;
    // The padding between the name and "missing:" is part of the expected text, so any change to
    // the column width breaks this match.
    EXPECT_NE(out.find("Ostrelle.asi        missing: Ostrelle.asi here is not Ostrelle"),
              std::string::npos)
        << out;
}

TEST(HostLogJson, GivesWhatTheLogShows) {
    GameFolder folder(OSTRELLE_VERSION);
    folder.Put("ScriptHookRDR2.log",
               Log({kStart, kRegistered, kTrainerLine, kLaunchedLine, kTrainerLaunched,
                    std::string("[17:48:31] FATAL: Can't find native ") + kForeign}));
    std::string out;
    std::string err;
    Cli({"doctor", "--json", folder.path().string()}, out, err);
    const Json json = Json::parse(out);
    // "scripts" lists the launches in order. The failure is laid on NativeTrainer.asi, the script
    // launched last, with "ours" false because the hash is not one of the module's.
    const Json expected = Json::parse(std::string(R"({
        "file": "ScriptHookRDR2.log", "readable": true,
        "failure": {"line": 8, "text": "[17:48:31] FATAL: Can't find native 0xA1253A3C870B6843"},
        "hookVersion": "1.0.1436.31", "hookBuild": "May  3 2022", "truncated": false,
        "ostrelle": "launched", "scripts": ["Ostrelle.asi", "NativeTrainer.asi"],
        "failures": [{"line": 8,
                      "text": "[17:48:31] FATAL: Can't find native 0xA1253A3C870B6843",
                      "kind": "missing-native", "native": "0xA1253A3C870B6843",
                      "script": "NativeTrainer.asi", "ours": false}],
        "host": {"name": "Script Hook RDR2", "version": "1.0.1436.31"}, "startsInFile": 1,
        "lastStart": "17:46:41", "exceptions": []})"));
    EXPECT_EQ(json.at("hostLog"), expected) << json.at("hostLog").dump(2);
    // Comparing the dumps also pins the text the JSON writes, key order and spacing included.
    EXPECT_EQ(json.at("hostLog").dump(), expected.dump());
}

TEST(HostLogJson, NotesTakeTheShapeOfFindings) {
    GameFolder folder(OSTRELLE_VERSION);
    folder.Put("ScriptHookRDR2.log", Log({kStart, kRegistered}));
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"doctor", "--json", folder.path().string()}, out, err), 0);
    const Json json = Json::parse(out);
    EXPECT_EQ(json.at("hostLog").at("ostrelle"), "registered");
    ASSERT_EQ(json.at("notes").size(), 1u) << out;
    const Json& note = json.at("notes").at(0);
    std::vector<std::string> keys;
    // The keys are collected in the order items() yields them, so the expectation below pins the
    // order of a note's fields, which must match a finding's.
    for (const auto& [key, value] : note.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"part", "severity", "code", "message", "fix", "paste"}));
    EXPECT_EQ(note.at("part"), "hostLog");
    EXPECT_EQ(note.at("severity"), "note");
    EXPECT_EQ(note.at("code"), "module-not-started");
    // A note alone leaves findings empty and the warning count at 0, which is why the status above
    // is 0.
    EXPECT_EQ(json.at("findings"), Json::array());
    EXPECT_EQ(json.at("warnings"), 0);
}

}  // namespace

#include "ostrelle/doctor/doctor.h"

#include <gtest/gtest.h>

#include <functional>

#include "ostrelle/check/check_report.h"
#include "ostrelle/cli/start.h"
#include "ostrelle/common/text.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"
#include "tools/ostrelle/support/game_folder.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::DoctorReport;
using ostrelle::tool::PartReport;
using ostrelle::tool::PartState;
using ostrelle::tool::PathText;
using tool_testing::Cli;
using tool_testing::GameFolder;
using tool_testing::kToolVersion;
using tool_testing::Pe;

using States = std::array<PartState, 5>;
using testing_support::PrintTo;
constexpr PartState F = PartState::Found;
constexpr PartState M = PartState::Missing;
constexpr PartState Mp = PartState::Misplaced;
constexpr PartState N = PartState::NotAFile;

struct FolderCase {
    const char* name;
    std::function<void(GameFolder&)> arrange;
    States states;
    std::vector<std::string> codes;  // the doctor's own warnings
    int status;
};

class DoctorCases : public testing::TestWithParam<FolderCase> {};

TEST_P(DoctorCases, ReportEachPartAndTheStatus) {
    GameFolder folder;
    GetParam().arrange(folder);
    const DoctorReport report = folder.Diagnose();
    ASSERT_EQ(report.folderError, "");
    ASSERT_EQ(report.parts.size(), 5u);
    std::vector<std::string> codes;
    for (const auto& finding : report.findings) {
        codes.push_back(finding.code);
        EXPECT_FALSE(finding.message.empty());
        EXPECT_FALSE(finding.fix.empty());
    }
    for (std::size_t i = 0; i < 5; ++i) {
        const PartReport& part = report.parts[i];
        EXPECT_EQ(part.state, GetParam().states[i]) << part.label;
        EXPECT_EQ(part.fix.empty(), part.state == PartState::Found) << part.label;
    }
    EXPECT_EQ(codes, GetParam().codes);
    EXPECT_EQ(report.ExitStatus(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DoctorCases,
    testing::Values(
        FolderCase{"Complete", [](GameFolder&) {}, {F, F, F, F, F}, {}, 0},
        FolderCase{"EmptyFolder",
                   [](GameFolder& f) {
                       for (const char* name : {"RDR2.exe", "ScriptHookRDR2.dll", "dinput8.dll",
                                                "Ostrelle.asi", "Ostrelle.ini"}) {
                           f.Remove(name);
                       }
                   },
                   {M, M, M, M, M},
                   {},
                   2},
        FolderCase{"NotTheGameFolder",
                   [](GameFolder& f) { f.Remove("RDR2.exe"); },
                   {M, F, F, F, F},
                   {},
                   2},
        FolderCase{"NoHost",
                   [](GameFolder& f) { f.Remove("ScriptHookRDR2.dll"); },
                   {F, M, F, F, F},
                   {},
                   2},
        FolderCase{
            "NoLoader", [](GameFolder& f) { f.Remove("dinput8.dll"); }, {F, F, M, F, F}, {}, 2},
        FolderCase{"VersionDllAsLoader",
                   [](GameFolder& f) { f.Move("dinput8.dll", "version.dll"); },
                   {F, F, F, F, F},
                   {},
                   0},
        FolderCase{"NoConfiguration",
                   [](GameFolder& f) { f.Remove("Ostrelle.ini"); },
                   {F, F, F, F, M},
                   {},
                   2},
        FolderCase{
            "FilesOneFolderDown",
            [](GameFolder& f) {
                for (const char* name : {"ScriptHookRDR2.dll", "Ostrelle.asi", "Ostrelle.ini"}) {
                    f.Move(name, fs::path("scripts") / name);
                }
            },
            {F, Mp, F, Mp, Mp},
            {},
            2},
        FolderCase{"NamesInAnyCase",
                   [](GameFolder& f) {
                       f.Move("RDR2.exe", "rdr2.EXE");
                       f.Move("ScriptHookRDR2.dll", "SCRIPTHOOKRDR2.DLL");
                       f.Move("dinput8.dll", "DInput8.dll");
                       f.Move("Ostrelle.asi", "ostrelle.ASI");
                       f.Move("Ostrelle.ini", "OSTRELLE.ini");
                   },
                   {F, F, F, F, F},
                   {},
                   0},
        FolderCase{"GameIsNoProgram",
                   [](GameFolder& f) { f.Put("RDR2.exe", "not a program"); },
                   {F, F, F, F, F},
                   {"not-a-program"},
                   1},
        FolderCase{"GameWithoutVersion",
                   [](GameFolder& f) { f.Put("RDR2.exe", Pe(std::nullopt)); },
                   {F, F, F, F, F},
                   {},
                   0},
        FolderCase{"EmptyModule",
                   [](GameFolder& f) { f.Put("Ostrelle.asi", ""); },
                   {F, F, F, F, F},
                   {"not-a-program"},
                   1},
        FolderCase{"ModuleOfAnotherRelease",
                   [](GameFolder& f) {
                       f.Put("Ostrelle.asi", Pe({{2, 4, 0, 0}}));
                   },
                   {F, F, F, F, F},
                   {"version-differs"},
                   1},
        FolderCase{"ModuleWithoutVersion",
                   [](GameFolder& f) { f.Put("Ostrelle.asi", Pe(std::nullopt)); },
                   {F, F, F, F, F},
                   {},
                   0},
        FolderCase{"HostLogWithFailures",
                   [](GameFolder& f) {
                       f.Put("ScriptHookRDR2.log", "INIT: ok\nFATAL: Unknown game version\n");
                   },
                   {F, F, F, F, F},
                   {"host-failed"},
                   1},
        FolderCase{"HostLogWithoutFailures",
                   [](GameFolder& f) { f.Put("ScriptHookRDR2.log", "INIT: ok\nstarted\n"); },
                   {F, F, F, F, F},
                   {},
                   0},
        FolderCase{"ConfigurationWithSlips",
                   [](GameFolder& f) {
                       f.Put("Ostrelle.ini", "[weapons]\nList=\nWEAPON_RIFLE_BOLTACTION\n");
                   },
                   {F, F, F, F, F},
                   {},
                   1},
        FolderCase{"ConfigurationIsAFolder",
                   [](GameFolder& f) { f.MakeFolder("Ostrelle.ini"); },
                   {F, F, F, F, N},
                   {},
                   2},
        FolderCase{"ModuleIsAFolder",
                   [](GameFolder& f) { f.MakeFolder("Ostrelle.asi"); },
                   {F, F, F, N, F},
                   {},
                   2}),
    testing_support::CaseName());

TEST(Doctor, NamesThePartsItFindsAsTheFolderSpellsThem) {
    GameFolder folder;
    folder.Move("dinput8.dll", "version.dll");
    folder.Move("Ostrelle.asi", "ostrelle.ASI");
    const DoctorReport report = folder.Diagnose();
    EXPECT_EQ(report.parts[2].file, "version.dll");
    EXPECT_EQ(report.parts[3].file, "ostrelle.ASI");
    ASSERT_TRUE(report.parts[3].image.has_value());
    EXPECT_EQ(report.parts[3].image->version.Text(), "2.3.4.0");
}

TEST(Doctor, SaysWhereAMisplacedFileIs) {
    GameFolder folder;
    folder.Move("Ostrelle.asi", fs::path("scripts") / "Ostrelle.asi");
    folder.Put(fs::path("another") / "unrelated.txt", "x");
    const DoctorReport report = folder.Diagnose();
    const PartReport& module = report.parts[3];
    EXPECT_EQ(module.state, PartState::Misplaced);
    EXPECT_EQ(module.elsewhere, PathText(fs::path("scripts") / "Ostrelle.asi"));
    EXPECT_NE(module.fix.find("next to RDR2.exe"), std::string::npos) << module.fix;
}

// The last line reporting a failure, with the game's and the host's versions.
TEST(Doctor, ShowsTheHostLogsLastFailureWithBothVersions) {
    GameFolder folder;
    folder.Put("scripthookrdr2.LOG",
               "[00:00:01] INIT: Script Hook RDR2\r\n"
               "[00:00:02] ERROR: first\r\n"
               "[00:00:03] FATAL: Unknown game version, check for updates.\r\n"
               "[00:00:04] shutting down\r\n");
    const DoctorReport report = folder.Diagnose();
    ASSERT_TRUE(report.hostLog.has_value());
    EXPECT_EQ(report.hostLog->file, "scripthookrdr2.LOG");
    EXPECT_EQ(report.hostLog->failureLine, 3u);
    EXPECT_EQ(report.hostLog->failureText,
              "[00:00:03] FATAL: Unknown game version, check for updates.");
    ASSERT_EQ(report.findings.size(), 1u);
    const std::string& message = report.findings[0].message;
    EXPECT_NE(message.find("RDR2.exe: version 1.0.1491.50"), std::string::npos) << message;
    EXPECT_NE(message.find("ScriptHookRDR2.dll: version 1.0.1491.17"), std::string::npos)
        << message;
    EXPECT_NE(message.find("game update"), std::string::npos) << message;
}

TEST(Doctor, FolderThatCannotBeLookedInto) {
    testing_support::TempDir temporary;
    const DoctorReport missing =
        ostrelle::tool::Diagnose(temporary.Path() / "missing", kToolVersion);
    EXPECT_NE(missing.folderError, "");
    EXPECT_EQ(missing.ExitStatus(), 2);

    testing_support::WriteFile(temporary.Path() / "RDR2.exe", "x");
    const DoctorReport file = ostrelle::tool::Diagnose(temporary.Path() / "RDR2.exe", kToolVersion);
    EXPECT_EQ(file.folderError, "it is a file, not a folder");
    EXPECT_EQ(file.ExitStatus(), 2);
}

std::string CheckText(const fs::path& ini) {
    return ostrelle::tool::FormatReport(ostrelle::tool::CheckConfiguration(ini));
}

TEST(DoctorText, CompleteFolder) {
    GameFolder folder;
    const std::string text = ostrelle::tool::FormatDoctor(folder.Diagnose());
    const std::string expected =
        "ostrelle 2.3.4 doctor: " + PathText(folder.path()) +
        "\n"
        "\n"
        "RDR2.exe            found, version 1.0.1491.50\n"
        "ScriptHookRDR2.dll  found, version 1.0.1491.17\n"
        "ASI loader          found: dinput8.dll, with no version resource\n"
        "Ostrelle.asi        found, version 2.3.4.0\n"
        "Ostrelle.ini        found\n"
        "ScriptHookRDR2.log  none yet: Script Hook RDR2 has not run in this folder\n"
        "\n"
        "Ostrelle.ini, as the module reads it:\n" +
        CheckText(folder.path() / "Ostrelle.ini") +
        "\n"
        "all is well: everything Ostrelle needs is in place\n";
    EXPECT_EQ(text, expected);
}

TEST(DoctorText, IncompleteFolder) {
    GameFolder folder;
    folder.Remove("dinput8.dll");
    folder.Move("Ostrelle.ini", fs::path("scripts") / "Ostrelle.ini");
    folder.Put("Ostrelle.asi", Pe({{2, 4, 0, 0}}));
    folder.Put("ScriptHookRDR2.log", "FATAL: Unknown game version\n");
    const std::string text = ostrelle::tool::FormatDoctor(folder.Diagnose());
    const std::string expected =
        "ostrelle 2.3.4 doctor: " + PathText(folder.path()) +
        "\n"
        "\n"
        "RDR2.exe            found, version 1.0.1491.50\n"
        "ScriptHookRDR2.dll  found, version 1.0.1491.17\n"
        "ASI loader          missing\n"
        "    fix: copy dinput8.dll from the Script Hook RDR2 download next to RDR2.exe:\n"
        "         it loads the .asi modules\n"
        "Ostrelle.asi        found, version 2.4.0.0\n"
        "    warning: Ostrelle.asi is version 2.4.0.0, this ostrelle is 2.3.4: they come\n"
        "             from different releases\n"
        "    fix: put Ostrelle.asi and ostrelle.exe from the same Ostrelle download into\n"
        "         the game folder\n"
        "Ostrelle.ini        missing here, but found in " +
        PathText(fs::path("scripts") / "Ostrelle.ini") +
        "\n"
        "    fix: move it from scripts into this folder: it must sit next to RDR2.exe\n"
        "ScriptHookRDR2.log  line 1 reports a failure:\n"
        "    FATAL: Unknown game version\n"
        "    warning: Script Hook RDR2 reported a failure when the game last started\n"
        "             with it; after a game update, Script Hook RDR2 needs an update\n"
        "             too. RDR2.exe: version 1.0.1491.50; ScriptHookRDR2.dll: version\n"
        "             1.0.1491.17\n"
        "    fix: get the Script Hook RDR2 made for this game version and replace\n"
        "         ScriptHookRDR2.dll and dinput8.dll with its files\n"
        "\n"
        "2 parts missing or unusable, 2 warnings\n";
    EXPECT_EQ(text, expected);
}

TEST(DoctorJson, IncompleteFolder) {
    GameFolder folder;
    folder.Remove("RDR2.exe");
    folder.Put("dinput8.dll", "MZ");
    folder.Put("ScriptHookRDR2.log", "ERROR: \"quoted\"\n");
    const std::string json = ostrelle::tool::FormatDoctorJson(folder.Diagnose());
    const std::string checkJson = ostrelle::tool::FormatReportJson(
        ostrelle::tool::CheckConfiguration(folder.path() / "Ostrelle.ini"));
    std::string nested;
    for (const char c : checkJson.substr(0, checkJson.size() - 1)) {
        nested += c;
        nested += c == '\n' ? "  " : "";
    }
    const std::string expected =
        "{\n"
        "  \"folder\": " +
        ostrelle::tool::JsonString(PathText(folder.path())) +
        ",\n"
        "  \"ostrelleVersion\": \"2.3.4\",\n"
        "  \"parts\": [\n"
        "    {\"part\": \"game\", \"name\": \"RDR2.exe\", \"state\": \"missing\", \"file\": null, "
        "\"elsewhere\": null, \"image\": null, \"version\": null, \"fix\": \"this is not the game "
        "folder: name the folder that holds RDR2.exe, ostrelle doctor \\\"GAME FOLDER\\\", or put "
        "ostrelle.exe there and start it\"},\n"
        "    {\"part\": \"host\", \"name\": \"ScriptHookRDR2.dll\", \"state\": \"found\", "
        "\"file\": "
        "\"ScriptHookRDR2.dll\", \"elsewhere\": null, \"image\": \"pe\", \"version\": "
        "\"1.0.1491.17\", \"fix\": null},\n"
        "    {\"part\": \"loader\", \"name\": \"ASI loader\", \"state\": \"found\", \"file\": "
        "\"dinput8.dll\", \"elsewhere\": null, \"image\": \"not-pe\", \"version\": null, \"fix\": "
        "null},\n"
        "    {\"part\": \"module\", \"name\": \"Ostrelle.asi\", \"state\": \"found\", \"file\": "
        "\"Ostrelle.asi\", \"elsewhere\": null, \"image\": \"pe\", \"version\": \"2.3.4.0\", "
        "\"fix\": null},\n"
        "    {\"part\": \"configuration\", \"name\": \"Ostrelle.ini\", \"state\": \"found\", "
        "\"file\": \"Ostrelle.ini\", \"elsewhere\": null, \"image\": null, \"version\": null, "
        "\"fix\": null}\n"
        "  ],\n"
        "  \"hostLog\": {\"file\": \"ScriptHookRDR2.log\", \"readable\": true, \"failure\": "
        "{\"line\": 1, \"text\": \"ERROR: \\\"quoted\\\"\"}},\n"
        "  \"findings\": [\n"
        "    {\"part\": \"loader\", \"severity\": \"warning\", \"code\": \"not-a-program\", "
        "\"message\": \"dinput8.dll is not a Windows program file; it may be damaged\", \"fix\": "
        "\"replace it with dinput8.dll from a fresh Script Hook RDR2 download\"},\n"
        "    {\"part\": \"hostLog\", \"severity\": \"warning\", \"code\": \"host-failed\", "
        "\"message\": \"Script Hook RDR2 reported a failure when the game last started with it; "
        "after a game update, Script Hook RDR2 needs an update too. RDR2.exe: not found; "
        "ScriptHookRDR2.dll: version 1.0.1491.17\", \"fix\": \"get the Script Hook RDR2 made for "
        "this game version and replace ScriptHookRDR2.dll and dinput8.dll with its files\"}\n"
        "  ],\n"
        "  \"check\": " +
        nested +
        ",\n"
        "  \"missing\": 1,\n"
        "  \"warnings\": 2,\n"
        "  \"exitStatus\": 2\n"
        "}\n";
    EXPECT_EQ(json, expected);
}

TEST(DoctorCommand, ExitStatusesAndJson) {
    GameFolder folder(OSTRELLE_VERSION);
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"doctor", folder.path().string()}, out, err), 0) << out;
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("all is well"), std::string::npos) << out;

    folder.Put("Ostrelle.ini", "[weapons]\nList=\nWEAPON_RIFLE_BOLTACTION\n");
    EXPECT_EQ(Cli({"doctor", "--json", folder.path().string()}, out, err), 1) << out;
    EXPECT_NE(out.find("\"exitStatus\": 1\n}\n"), std::string::npos) << out;

    folder.Remove("RDR2.exe");
    EXPECT_EQ(Cli({"doctor", folder.path().string(), "--json"}, out, err), 2) << out;
    EXPECT_NE(out.find("\"exitStatus\": 2\n}\n"), std::string::npos) << out;
}

TEST(DoctorCommand, FolderErrors) {
    testing_support::TempDir temporary;
    const std::string missing = (temporary.Path() / "missing").string();
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"doctor", missing}, out, err), 2);
    EXPECT_NE(out.find("cannot look into this folder"), std::string::npos) << out;

    EXPECT_EQ(Cli({"doctor", "--json", missing}, out, err), 2);
    EXPECT_NE(out.find("\"error\": "), std::string::npos) << out;
    EXPECT_NE(out.find("\"exitStatus\": 2"), std::string::npos) << out;
    EXPECT_NE(err.find("cannot look into"), std::string::npos) << err;
}

// Started on its own, as by a double-click, the program runs doctor and
// waits for one line; otherwise it runs its arguments, none giving the usage.
TEST(Start, DecidesFromArgumentsAndTheConsole) {
    using ostrelle::tool::ChooseStart;
    using ostrelle::tool::StartAction;
    const struct {
        bool hasArguments;
        std::size_t consoleProcesses;
        StartAction expected;
    } cases[] = {
        {false, 1, StartAction::DoctorThenWait},  // Explorer: the console is its own
        {false, 0, StartAction::RunCommand},      // no console at all
        {false, 2, StartAction::RunCommand},      // under a command prompt
        {false, 3, StartAction::RunCommand},     {true, 1, StartAction::RunCommand},
        {true, 2, StartAction::RunCommand},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseStart(c.hasArguments, c.consoleProcesses), c.expected)
            << c.hasArguments << " " << c.consoleProcesses;
    }
}

TEST(Start, OnItsOwnRunsDoctorThenWaitsForOneLine) {
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in("\nnot read\n");
    std::string doctorOut;
    std::string doctorErr;
    const int doctorStatus = Cli({"doctor"}, doctorOut, doctorErr);
    EXPECT_EQ(ostrelle::tool::RunProgram({}, 1, out, err, in), doctorStatus);
    EXPECT_NE(out.str().find(doctorOut), std::string::npos) << out.str();
    EXPECT_TRUE(out.str().ends_with("\nPress Enter to close this window.")) << out.str();
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "not read");
}

TEST(Start, EndOfInputEndsTheWait) {
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in("");
    ostrelle::tool::RunProgram({}, 1, out, err, in);
    EXPECT_TRUE(in.eof());
    EXPECT_NE(out.str().find("Press Enter"), std::string::npos);
}

TEST(Start, UnderACommandPromptPrintsTheUsage) {
    for (const std::size_t processes : {std::size_t{0}, std::size_t{2}}) {
        std::ostringstream out;
        std::ostringstream err;
        std::istringstream in("\n");
        EXPECT_EQ(ostrelle::tool::RunProgram({}, processes, out, err, in), 2);
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find("ostrelle: no command"), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("usage: ostrelle doctor"), std::string::npos) << err.str();
        EXPECT_EQ(in.peek(), '\n');  // nothing was waited for
    }
}

}  // namespace

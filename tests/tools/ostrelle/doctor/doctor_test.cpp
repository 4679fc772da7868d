/*
 * Tests the doctor, which looks into a game folder and reports five parts, the host's log, its own
 * warnings and an exit status. MemoryGame keeps a map from names to entries and builds a fresh
 * MemoryFileAccess from it on each Diagnose. A test therefore sets up a folder with Put, Remove,
 * Move and the Make calls, then diagnoses it. Table tests compare each part's state, the warning
 * codes and the status. Other tests pin the exact text of FormatDoctor and the exact JSON of
 * FormatDoctorJson, down to line wrapping and field order.
 */
#include "ostrelle/doctor/doctor.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "ostrelle/check/check_report.h"
#include "ostrelle/common/json.h"
#include "ostrelle/platform/memory_file_access.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/game_folder.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::CheckBytes;
using ostrelle::tool::DoctorReport;
using ostrelle::tool::EntryKind;
using ostrelle::tool::Json;
using ostrelle::tool::MemoryFileAccess;
using ostrelle::tool::PartReport;
using ostrelle::tool::PartState;
using ostrelle::tool::PathText;
using tool_testing::kCleanIni;
using tool_testing::kToolVersion;
using tool_testing::Pe;

// A complete game folder held in memory, until a test takes parts away or
// spoils them. Each diagnosis looks at a fresh copy, built from the names
// the test left.
class MemoryGame {
  public:
    // Named without a leading slash; the report shows it as /game.
    static constexpr char kFolder[] = "game";

    MemoryGame() {
        Put("RDR2.exe", Pe({{1, 0, 1491, 50}}));
        Put("ScriptHookRDR2.dll", Pe({{1, 0, 1491, 17}}));
        Put("dinput8.dll", Pe(std::nullopt));
        Put("Ostrelle.asi", tool_testing::OstrellePe({2, 3, 4, 0}));
        Put("Ostrelle.ini", kCleanIni);
    }

    // Makes a readable file of the name, whatever was there before.
    void Put(const std::string& name, std::string bytes) {
        entries_[name] = {EntryKind::File, std::move(bytes), true};
    }
    // Also removes everything under a folder of that name: "scripts" takes "scripts/Ostrelle.asi"
    // with it but leaves "scriptsx".
    void Remove(const std::string& name) {
        std::erase_if(entries_, [&](const auto& entry) {
            return entry.first == name || entry.first.starts_with(name + "/");
        });
    }
    void Move(const std::string& from, const std::string& to) {
        // Copied before Remove erases it; kind and readability travel with it. at() throws if from
        // is absent.
        const Entry moved = entries_.at(from);
        Remove(from);
        entries_[to] = moved;
    }
    void MakeFolder(const std::string& name) {
        // Clears whatever sat at or under the name first, so a folder replaces a file cleanly.
        Remove(name);
        entries_[name] = {EntryKind::Folder, {}, true};
    }
    // A device or pipe under the name.
    void MakeOther(const std::string& name) {
        Remove(name);
        entries_[name] = {EntryKind::Other, {}, true};
    }
    // at() requires the name as it is now stored: after a Move, the new name must be used, as
    // UnreadableParts does.
    void MakeUnreadable(const std::string& name) { entries_.at(name).readable = false; }
    void MakeFolderUnreadable() { folderReadable_ = false; }

    // Built fresh on each call, so a test may diagnose, change the folder and diagnose again.
    // Names come in the map's sorted order.
    MemoryFileAccess Files() const {
        MemoryFileAccess files;
        files.AddFolder(kFolder);
        for (const auto& [name, entry] : entries_) {
            const fs::path path = fs::path(kFolder) / name;
            switch (entry.kind) {
                case EntryKind::File:
                    files.AddFile(path, entry.bytes);
                    break;
                case EntryKind::Folder:
                    files.AddFolder(path);
                    break;
                case EntryKind::Other:
                    files.AddOther(path);
                    break;
            }
            if (!entry.readable) {
                files.MakeUnreadable(path);
            }
        }
        // The folder itself is made unreadable last, after all its entries are in.
        if (!folderReadable_) {
            files.MakeUnreadable(kFolder);
        }
        return files;
    }

    // kToolVersion is the tool's own version, 2.3.4 in the expected texts, against which the
    // module's version is compared.
    DoctorReport Diagnose() const {
        MemoryFileAccess files = Files();
        return ostrelle::tool::Diagnose(files, kFolder, kToolVersion);
    }

  private:
    // kind chooses the Add call in Files; bytes only matter for files.
    struct Entry {
        EntryKind kind = EntryKind::File;
        std::string bytes;
        bool readable = true;
    };

    std::map<std::string, Entry> entries_;  // by name inside the folder, '/' between names
    bool folderReadable_ = true;
};

// As the check names Ostrelle.ini when the doctor checks it.
std::string IniPath() {
    return PathText(fs::path(MemoryGame::kFolder) / "Ostrelle.ini");
}

using States = std::array<PartState, 5>;
using testing_support::PrintTo;
// One- and two-letter names keep the table rows short. A States array lists parts in report order:
// game, host, loader, module, configuration.
constexpr PartState F = PartState::Found;
constexpr PartState M = PartState::Missing;
constexpr PartState Mp = PartState::Misplaced;
constexpr PartState N = PartState::NotAFile;
constexpr PartState U = PartState::Unreadable;
constexpr PartState No = PartState::NotOstrelle;

// arrange changes the default complete folder. codes lists the warning codes in report order, and
// status is the expected ExitStatus.
struct FolderCase {
    const char* name;
    std::function<void(MemoryGame&)> arrange;
    States states;
    std::vector<std::string> codes;  // the doctor's own warnings
    int status;
};

class DoctorCases : public testing::TestWithParam<FolderCase> {};

TEST_P(DoctorCases, ReportEachPartAndTheStatus) {
    MemoryGame game;
    GetParam().arrange(game);
    const DoctorReport report = game.Diagnose();
    // An empty folderError means the folder could be looked into; otherwise parts would be empty.
    // The size ASSERT then guards the indexing below.
    ASSERT_EQ(report.folderError, "");
    ASSERT_EQ(report.parts.size(), 5u);
    std::vector<std::string> codes;
    for (const auto& finding : report.findings) {
        // CodeName gives the code's text, such as "host-failed". Every finding must carry both a
        // message and a fix.
        codes.emplace_back(ostrelle::tool::CodeName(finding.code));
        EXPECT_FALSE(finding.message.empty());
        EXPECT_FALSE(finding.fix.empty());
    }
    for (std::size_t i = 0; i < 5; ++i) {
        const PartReport& part = report.parts[i];
        EXPECT_EQ(part.state, GetParam().states[i]) << part.label;
        // A part has a fix exactly when it is not Found.
        EXPECT_EQ(part.fix.empty(), part.state == PartState::Found) << part.label;
    }
    EXPECT_EQ(codes, GetParam().codes);
    EXPECT_EQ(report.ExitStatus(), GetParam().status);
}

// Status 0 means all Found and no warnings; 1 means warnings only; 2 means any part not Found.
// ConfigurationWithSlips gets 1 with no doctor code, from the check's slips. UnreadableHostLog
// stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Table, DoctorCases,
    testing::Values(
        FolderCase{"Complete", [](MemoryGame&) {}, {F, F, F, F, F}, {}, 0},
        FolderCase{"EmptyFolder",
                   [](MemoryGame& g) {
                       // Nothing left to look into: all five Missing, no warnings, status 2.
                       for (const char* name : {"RDR2.exe", "ScriptHookRDR2.dll", "dinput8.dll",
                                                "Ostrelle.asi", "Ostrelle.ini"}) {
                           g.Remove(name);
                       }
                   },
                   {M, M, M, M, M},
                   {},
                   2},
        FolderCase{"NotTheGameFolder",
                   [](MemoryGame& g) { g.Remove("RDR2.exe"); },
                   {M, F, F, F, F},
                   {},
                   2},
        FolderCase{"NoHost",
                   [](MemoryGame& g) { g.Remove("ScriptHookRDR2.dll"); },
                   {F, M, F, F, F},
                   {},
                   2},
        FolderCase{
            "NoLoader", [](MemoryGame& g) { g.Remove("dinput8.dll"); }, {F, F, M, F, F}, {}, 2},
        FolderCase{"VersionDllAsLoader",
                   [](MemoryGame& g) { g.Move("dinput8.dll", "version.dll"); },
                   {F, F, F, F, F},
                   {},
                   0},
        FolderCase{"NoConfiguration",
                   [](MemoryGame& g) { g.Remove("Ostrelle.ini"); },
                   {F, F, F, F, M},
                   {},
                   2},
        FolderCase{"FilesOneFolderDown",
                   [](MemoryGame& g) {
                       // Only RDR2.exe and dinput8.dll stay; the three moved one level down into
                       // scripts are Misplaced.
                       for (const std::string name :
                            {"ScriptHookRDR2.dll", "Ostrelle.asi", "Ostrelle.ini"}) {
                           g.Move(name, "scripts/" + name);
                       }
                   },
                   {F, Mp, F, Mp, Mp},
                   {},
                   2},
        FolderCase{"OneFolderDownInAnotherCase",
                   [](MemoryGame& g) { g.Move("Ostrelle.asi", "Scripts/ostrelle.ASI"); },
                   {F, F, F, Mp, F},
                   {},
                   2},
        FolderCase{"TwoFoldersDownIsMissing",
                   [](MemoryGame& g) { g.Move("Ostrelle.asi", "mods/scripts/Ostrelle.asi"); },
                   {F, F, F, M, F},
                   {},
                   2},
        FolderCase{"AFolderOneFolderDownIsMissing",
                   [](MemoryGame& g) {
                       // A folder under the module's name one level down is no misplaced module:
                       // the module is Missing.
                       g.Remove("Ostrelle.asi");
                       g.MakeFolder("scripts/Ostrelle.asi");
                   },
                   {F, F, F, M, F},
                   {},
                   2},
        FolderCase{"OneFolderDownBesideAnUnreadableFolder",
                   [](MemoryGame& g) {
                       // The unreadable folder is passed over and scripts is still searched.
                       g.Move("Ostrelle.asi", "scripts/Ostrelle.asi");
                       g.MakeFolder("locked");
                       g.MakeUnreadable("locked");
                   },
                   {F, F, F, Mp, F},
                   {},
                   2},
        FolderCase{"NamesInAnyCase",
                   [](MemoryGame& g) {
                       // Every name in another case is still Found; the report keeps these
                       // spellings, as the test after the table shows.
                       g.Move("RDR2.exe", "rdr2.EXE");
                       g.Move("ScriptHookRDR2.dll", "SCRIPTHOOKRDR2.DLL");
                       g.Move("dinput8.dll", "DInput8.dll");
                       g.Move("Ostrelle.asi", "ostrelle.ASI");
                       g.Move("Ostrelle.ini", "OSTRELLE.ini");
                   },
                   {F, F, F, F, F},
                   {},
                   0},
        // The module opens Ostrelle.ini by that name: the other spelling,
        // which has slips, is not the one checked.
        FolderCase{"ExactSpellingWinsOverAnotherCase",
                   [](MemoryGame& g) {
                       // Both spellings exist; the default clean Ostrelle.ini is the one checked,
                       // so the status stays 0.
                       g.Put("OSTRELLE.INI", "[weapons]\nList=\nWEAPON_RIFLE_BOLTACTION\n");
                   },
                   {F, F, F, F, F},
                   {},
                   0},
        FolderCase{"GameIsNoProgram",
                   [](MemoryGame& g) { g.Put("RDR2.exe", "not a program"); },
                   {F, F, F, F, F},
                   {"not-a-program"},
                   1},
        FolderCase{"GameWithoutVersion",
                   [](MemoryGame& g) { g.Put("RDR2.exe", Pe(std::nullopt)); },
                   {F, F, F, F, F},
                   {},
                   0},
        FolderCase{"EmptyModule",
                   [](MemoryGame& g) { g.Put("Ostrelle.asi", ""); },
                   {F, F, F, No, F},
                   {},
                   2},
        FolderCase{"TextUnderTheModulesName",
                   [](MemoryGame& g) { g.Put("Ostrelle.asi", "[General]\nENABLED=1\n"); },
                   {F, F, F, No, F},
                   {},
                   2},
        FolderCase{"AnotherProgramUnderTheModulesName",
                   [](MemoryGame& g) {
                       // A program carrying the module's version numbers but not built as the
                       // module is NotOstrelle: the version alone does not identify it.
                       g.Put("Ostrelle.asi", Pe({{2, 3, 4, 0}}));
                   },
                   {F, F, F, No, F},
                   {},
                   2},
        FolderCase{"AnotherProductUnderTheModulesName",
                   [](MemoryGame& g) {
                       // A product name that merely begins with Ostrelle, "Ostrellex", still
                       // counts as another product.
                       g.Put(
                           "Ostrelle.asi",
                           tool_testing::BuildPe({true, {{1, 0, 0, 0}}, true, "Ostrellex"}).bytes);
                   },
                   {F, F, F, No, F},
                   {},
                   2},
        FolderCase{"ModuleOfAnotherRelease",
                   [](MemoryGame& g) {
                       g.Put("Ostrelle.asi", tool_testing::OstrellePe({2, 4, 0, 0}));
                   },
                   {F, F, F, F, F},
                   {"version-differs"},
                   1},
        FolderCase{"ModuleWithoutVersion",
                   [](MemoryGame& g) { g.Put("Ostrelle.asi", Pe(std::nullopt)); },
                   {F, F, F, No, F},
                   {},
                   2},
        FolderCase{"HostLogWithFailures",
                   [](MemoryGame& g) {
                       // One FATAL line gives host-failed, a warning: the status is 1 and every
                       // part stays Found.
                       g.Put("ScriptHookRDR2.log", "INIT: ok\nFATAL: Unknown game version\n");
                   },
                   {F, F, F, F, F},
                   {"host-failed"},
                   1},
        FolderCase{"HostLogWithoutFailures",
                   [](MemoryGame& g) { g.Put("ScriptHookRDR2.log", "INIT: ok\nstarted\n"); },
                   {F, F, F, F, F},
                   {},
                   0},
        FolderCase{"ConfigurationWithSlips",
                   [](MemoryGame& g) {
                       // The slips raise the status to 1 without a doctor code: codes holds only
                       // the doctor's own findings, not the check's.
                       g.Put("Ostrelle.ini", "[weapons]\nList=\nWEAPON_RIFLE_BOLTACTION\n");
                   },
                   {F, F, F, F, F},
                   {},
                   1},
        FolderCase{"ConfigurationIsAFolder",
                   [](MemoryGame& g) { g.MakeFolder("Ostrelle.ini"); },
                   {F, F, F, F, N},
                   {},
                   2},
        FolderCase{"ModuleIsAFolder",
                   [](MemoryGame& g) { g.MakeFolder("Ostrelle.asi"); },
                   {F, F, F, N, F},
                   {},
                   2},
        FolderCase{"GameIsADevice",
                   [](MemoryGame& g) { g.MakeOther("RDR2.exe"); },
                   {N, F, F, F, F},
                   {},
                   2},
        FolderCase{"UnreadableHost",
                   [](MemoryGame& g) { g.MakeUnreadable("ScriptHookRDR2.dll"); },
                   {F, U, F, F, F},
                   {},
                   2},
        // Empty and unreadable: not "no program", since nothing could be read.
        FolderCase{"UnreadableEmptyModule",
                   [](MemoryGame& g) {
                       g.Put("Ostrelle.asi", "");
                       g.MakeUnreadable("Ostrelle.asi");
                   },
                   {F, F, F, U, F},
                   {},
                   2},
        FolderCase{"UnreadableConfiguration",
                   [](MemoryGame& g) { g.MakeUnreadable("Ostrelle.ini"); },
                   {F, F, F, F, U},
                   {},
                   2},
        FolderCase{"UnreadableHostLog",
                   [](MemoryGame& g) {
                       // An unreadable log yields no warning, so the status stays 0.
                       g.Put("ScriptHookRDR2.log", "FATAL: Unknown game version\n");
                       g.MakeUnreadable("ScriptHookRDR2.log");
                   },
                   {F, F, F, F, F},
                   {},
                   0}),
    testing_support::CaseName());

// file holds the name as the folder spells it; the image's version is read from the renamed module
// all the same.
TEST(Doctor, NamesThePartsItFindsAsTheFolderSpellsThem) {
    MemoryGame game;
    game.Move("dinput8.dll", "version.dll");
    game.Move("Ostrelle.asi", "ostrelle.ASI");
    const DoctorReport report = game.Diagnose();
    EXPECT_EQ(report.parts[2].file, "version.dll");
    EXPECT_EQ(report.parts[3].file, "ostrelle.ASI");
    ASSERT_TRUE(report.parts[3].image.has_value());
    EXPECT_EQ(report.parts[3].image->version.Text(), "2.3.4.0");
}

// An unrelated file one folder down does not confuse the search. elsewhere is relative to the game
// folder, and the fix says where the file belongs.
TEST(Doctor, SaysWhereAMisplacedFileIs) {
    MemoryGame game;
    game.Move("Ostrelle.asi", "scripts/Ostrelle.asi");
    game.Put("another/unrelated.txt", "x");
    const DoctorReport report = game.Diagnose();
    const PartReport& module = report.parts[3];
    EXPECT_EQ(module.state, PartState::Misplaced);
    EXPECT_EQ(module.elsewhere, PathText(fs::path("scripts") / "Ostrelle.asi"));
    EXPECT_NE(module.fix.find("next to RDR2.exe"), std::string::npos) << module.fix;
}

// The check's own message for a file it cannot read, as `ostrelle check`
// gives it.
TEST(Doctor, SaysWhyTheConfigurationCannotBeRead) {
    // The configuration's check did not run, so check is empty and checkError holds the check's
    // own message.
    MemoryGame game;
    game.MakeUnreadable("Ostrelle.ini");
    const DoctorReport report = game.Diagnose();
    EXPECT_FALSE(report.check.has_value());
    EXPECT_EQ(report.checkError, "cannot read " + IniPath() + ": it cannot be opened for reading");
}

// failureLine counts from 1, and 0 with an empty failureText means no failure was found.
struct HostLogCase {
    const char* name;
    std::function<void(MemoryGame&)> arrange;
    std::string file;  // empty: no log
    bool readable;
    std::size_t failureLine;
    std::string failureText;
};

class HostLogs : public testing::TestWithParam<HostLogCase> {};

TEST_P(HostLogs, GiveTheLastLineReportingAFailure) {
    MemoryGame game;
    GetParam().arrange(game);
    const DoctorReport report = game.Diagnose();
    // hostLog exists whenever something sits under the log's name. A folder there counts, as
    // unreadable.
    ASSERT_EQ(report.hostLog.has_value(), !GetParam().file.empty());
    if (!report.hostLog) {
        return;
    }
    EXPECT_EQ(report.hostLog->file, GetParam().file);
    EXPECT_EQ(report.hostLog->readable, GetParam().readable);
    EXPECT_EQ(report.hostLog->failureLine, GetParam().failureLine);
    EXPECT_EQ(report.hostLog->failureText, GetParam().failureText);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostLogs,
    testing::Values(
        HostLogCase{"None", [](MemoryGame&) {}, "", true, 0, ""},
        HostLogCase{"CrLfLinesInAnotherCase",
                    [](MemoryGame& g) {
                        // The log is found in any case, and reported in the folder's spelling.
                        g.Put("scripthookrdr2.LOG",
                              "[00:00:01] INIT: Script Hook RDR2\r\n"
                              "[00:00:02] ERROR: first\r\n"
                              "[00:00:03] FATAL: Unknown game version, check for updates.\r\n"
                              "[00:00:04] shutting down\r\n");
                    },
                    "scripthookrdr2.LOG", true, 3,
                    "[00:00:03] FATAL: Unknown game version, check for updates."},
        HostLogCase{"LastLineWithoutItsEnd",
                    [](MemoryGame& g) {
                        g.Put("ScriptHookRDR2.log", "INIT: ok\n\nFATAL: Can't find native 0x1");
                    },
                    "ScriptHookRDR2.log", true, 3, "FATAL: Can't find native 0x1"},
        HostLogCase{"CrAloneEndsALineToo",
                    [](MemoryGame& g) { g.Put("ScriptHookRDR2.log", "INIT: ok\rERROR: x\r\r\n"); },
                    "ScriptHookRDR2.log", true, 2, "ERROR: x"},
        HostLogCase{"NoFailure",
                    [](MemoryGame& g) { g.Put("ScriptHookRDR2.log", "INIT: ok\r\nfatal: no\r\n"); },
                    "ScriptHookRDR2.log", true, 0, ""},
        HostLogCase{"Empty", [](MemoryGame& g) { g.Put("ScriptHookRDR2.log", ""); },
                    "ScriptHookRDR2.log", true, 0, ""},
        HostLogCase{"Unreadable",
                    [](MemoryGame& g) {
                        g.Put("ScriptHookRDR2.log", "FATAL: x\n");
                        g.MakeUnreadable("ScriptHookRDR2.log");
                    },
                    "ScriptHookRDR2.log", false, 0, ""},
        HostLogCase{"AFolder", [](MemoryGame& g) { g.MakeFolder("ScriptHookRDR2.log"); },
                    "ScriptHookRDR2.log", false, 0, ""}),
    testing_support::CaseName());

// The last line reporting a failure, with the game's and the host's versions.
TEST(Doctor, WarnsOfTheHostsFailureWithBothVersions) {
    // Exactly one finding, for the log, whose message quotes both versions so the mismatch can be
    // seen.
    MemoryGame game;
    game.Put("ScriptHookRDR2.log", "[00:00:03] FATAL: Unknown game version\r\n");
    const DoctorReport report = game.Diagnose();
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].part, "hostLog");
    const std::string& message = report.findings[0].message;
    EXPECT_NE(message.find("RDR2.exe: version 1.0.1491.50"), std::string::npos) << message;
    EXPECT_NE(message.find("ScriptHookRDR2.dll: version 1.0.1491.17"), std::string::npos)
        << message;
    EXPECT_NE(message.find("game update"), std::string::npos) << message;
}

// Missing, a file, a device and an unreadable folder each set folderError, leave parts empty and
// give status 2. The text is pinned only where it is the same on every system.
TEST(Doctor, FolderThatCannotBeLookedInto) {
    const struct {
        const char* name;
        std::function<void(MemoryFileAccess&)> arrange;
        std::string error;  // empty: any
    } cases[] = {
        {"missing", [](MemoryFileAccess&) {}, ""},
        {"a file", [](MemoryFileAccess& f) { f.AddFile("game", "x"); },
         "it is a file, not a folder"},
        {"a device", [](MemoryFileAccess& f) { f.AddOther("game"); }, "it is a file, not a folder"},
        {"unreadable",
         [](MemoryFileAccess& f) {
             f.AddFolder("game");
             f.MakeUnreadable("game");
         },
         ""},
    };
    for (const auto& c : cases) {
        MemoryFileAccess files;
        c.arrange(files);
        const DoctorReport report = ostrelle::tool::Diagnose(files, "game", kToolVersion);
        EXPECT_NE(report.folderError, "") << c.name;
        if (!c.error.empty()) {
            EXPECT_EQ(report.folderError, c.error) << c.name;
        }
        EXPECT_TRUE(report.parts.empty()) << c.name;
        EXPECT_EQ(report.ExitStatus(), 2) << c.name;
    }
}

// The check's own text for the bytes, as the doctor quotes it under "Ostrelle.ini, as the module
// reads it:".
std::string CheckText(const std::string& bytes) {
    return ostrelle::tool::FormatReport(CheckBytes(IniPath(), bytes));
}

// Labels are padded to 20 columns ("RDR2.exe" plus 12 spaces). Notes are indented 4, and wrapped
// lines continue under the text after "note: ".
TEST(DoctorText, CompleteFolder) {
    const std::string text = ostrelle::tool::FormatDoctor(MemoryGame().Diagnose());
    const std::string expected =
        "ostrelle 2.3.4 doctor: /game\n"
        "\n"
        "RDR2.exe            found, version 1.0.1491.50\n"
        "ScriptHookRDR2.dll  found, version 1.0.1491.17\n"
        "ASI loader          found: dinput8.dll, with no version resource\n"
        "Ostrelle.asi        found, version 2.3.4.0\n"
        "Ostrelle.ini        found\n"
        "ScriptHookRDR2.log  none yet: Script Hook RDR2 has not run in this folder\n"
        "    note: whether Ostrelle loads shows in this log, which Script Hook RDR2\n"
        "          writes when the game starts with it\n"
        "    next: start the game once, then run ostrelle doctor again\n"
        "\n"
        "Ostrelle.ini, as the module reads it:\n" +
        CheckText(kCleanIni) +
        "\n"
        "all is well: everything Ostrelle needs is in place\n";
    EXPECT_EQ(text, expected);
}

// Four problems: the missing loader and the misplaced Ostrelle.ini count as parts; version-differs
// and host-failed count as warnings. Hence "2 parts missing or unusable, 2 warnings".
TEST(DoctorText, IncompleteFolder) {
    MemoryGame game;
    game.Remove("dinput8.dll");
    game.Move("Ostrelle.ini", "scripts/Ostrelle.ini");
    game.Put("Ostrelle.asi", tool_testing::OstrellePe({2, 4, 0, 0}));
    game.Put("ScriptHookRDR2.log", "FATAL: Unknown game version\n");
    const std::string text = ostrelle::tool::FormatDoctor(game.Diagnose());
    const std::string expected =
        "ostrelle 2.3.4 doctor: /game\n"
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

// Moved before being made unreadable, since MakeUnreadable takes the stored name. The game, module
// and configuration are unusable, giving 3; the unreadable log adds nothing.
TEST(DoctorText, UnreadableParts) {
    MemoryGame game;
    game.Move("Ostrelle.asi", "ostrelle.asi");
    game.MakeUnreadable("ostrelle.asi");
    game.MakeUnreadable("Ostrelle.ini");
    game.MakeOther("RDR2.exe");
    game.Put("ScriptHookRDR2.log", "FATAL: x\n");
    game.MakeUnreadable("ScriptHookRDR2.log");
    const std::string text = ostrelle::tool::FormatDoctor(game.Diagnose());
    const std::string expected =
        "ostrelle 2.3.4 doctor: /game\n"
        "\n"
        "RDR2.exe            missing: RDR2.exe here is not a file\n"
        "    fix: a folder or other non-file takes the name RDR2.exe: rename it, then\n"
        "         this is not the game folder: name the folder that holds RDR2.exe,\n"
        "         ostrelle doctor \"GAME FOLDER\", or put ostrelle.exe there and start it\n"
        "ScriptHookRDR2.dll  found, version 1.0.1491.17\n"
        "ASI loader          found: dinput8.dll, with no version resource\n"
        "Ostrelle.asi        found: ostrelle.asi, but it cannot be read\n"
        "    fix: check the file's permissions (Properties, Security) or copy it there\n"
        "         again\n"
        "Ostrelle.ini        found, but it cannot be read\n"
        "    fix: check the file's permissions (Properties, Security) or copy it there\n"
        "         again\n"
        "ScriptHookRDR2.log  cannot be read\n"
        "\n"
        "Ostrelle.ini: cannot read " +
        IniPath() +
        ": it cannot be opened for reading\n"
        "\n"
        "3 parts missing or unusable\n";
    EXPECT_EQ(text, expected);
}

// A folder error prints only the header, the error and its fix.
TEST(DoctorText, FolderThatCannotBeLookedInto) {
    MemoryFileAccess files;
    files.AddFile("game", "x");
    const std::string text =
        ostrelle::tool::FormatDoctor(ostrelle::tool::Diagnose(files, "game", kToolVersion));
    EXPECT_EQ(text,
              "ostrelle 2.3.4 doctor: /game\n"
              "\n"
              "cannot look into this folder: it is a file, not a folder\n"
              "    fix: name the game folder, the one that holds RDR2.exe: ostrelle doctor\n"
              "         \"GAME FOLDER\"\n");
}

// Parsed, so documents compare as values and not as spacing.
Json DoctorJson(const MemoryGame& game) {
    return Json::parse(ostrelle::tool::FormatDoctorJson(game.Diagnose()));
}

// "MZ" alone is no full program: the loader's image is "not-pe" with the warning not-a-program.
// The missing game makes missing 1 and exit 2, alongside two warnings.
TEST(DoctorJson, IncompleteFolder) {
    MemoryGame game;
    game.Remove("RDR2.exe");
    game.Put("dinput8.dll", "MZ");
    game.Put("ScriptHookRDR2.log", "ERROR: \"quoted\"\n");
    Json expected = Json::parse(R"({
  "folder": "/game",
  "ostrelleVersion": "2.3.4",
  "parts": [
    {"part": "game", "name": "RDR2.exe", "state": "missing", "file": null, "elsewhere": null,
     "image": null, "version": null, "fix": "this is not the game folder: name the folder that holds RDR2.exe, ostrelle doctor \"GAME FOLDER\", or put ostrelle.exe there and start it"},
    {"part": "host", "name": "ScriptHookRDR2.dll", "state": "found", "file": "ScriptHookRDR2.dll",
     "elsewhere": null, "image": "pe", "version": "1.0.1491.17", "fix": null},
    {"part": "loader", "name": "ASI loader", "state": "found", "file": "dinput8.dll",
     "elsewhere": null, "image": "not-pe", "version": null, "fix": null},
    {"part": "module", "name": "Ostrelle.asi", "state": "found", "file": "Ostrelle.asi",
     "elsewhere": null, "image": "pe", "version": "2.3.4.0", "fix": null},
    {"part": "configuration", "name": "Ostrelle.ini", "state": "found", "file": "Ostrelle.ini",
     "elsewhere": null, "image": null, "version": null, "fix": null}
  ],
  "hostLog": {"file": "ScriptHookRDR2.log", "readable": true,
              "failure": {"line": 1, "text": "ERROR: \"quoted\""},
              "hookVersion": null, "hookBuild": null, "truncated": false, "ostrelle": null,
              "scripts": [], "failures": [], "host": {"name": "Script Hook RDR2", "version": null},
              "startsInFile": 0, "lastStart": null, "exceptions": []},
  "loaderLog": null,
  "findings": [
    {"part": "loader", "severity": "warning", "code": "not-a-program",
     "message": "dinput8.dll is not a Windows program file; it may be damaged",
     "fix": "replace it with dinput8.dll from a fresh Script Hook RDR2 download", "paste": null},
    {"part": "hostLog", "severity": "warning", "code": "host-failed",
     "message": "Script Hook RDR2 reported a failure when the game last started with it; after a game update, Script Hook RDR2 needs an update too. RDR2.exe: not found; ScriptHookRDR2.dll: version 1.0.1491.17",
     "fix": "get the Script Hook RDR2 made for this game version and replace ScriptHookRDR2.dll and dinput8.dll with its files", "paste": null}
  ],
  "notes": [],
  "copies": [],
  "proton": null,
  "lastPlayed": null,
  "check": null,
  "missing": 1,
  "warnings": 2,
  "exitStatus": 2
})");
    // The doctor embeds the check's own JSON for the clean configuration unchanged.
    expected["check"] = ostrelle::tool::CheckReportJson(CheckBytes(IniPath(), kCleanIni));
    const Json json = DoctorJson(game);
    EXPECT_EQ(json, expected) << json.dump(2);
    // Field order is part of the output.
    EXPECT_EQ(json.dump(), expected.dump());
}

// expected is JSON text, parsed before comparing, so its spacing does not matter.
struct JsonCase {
    const char* name;
    std::function<void(MemoryGame&)> arrange;
    const char* pointer;  // where in the document
    std::string expected;
};

class DoctorJsonCases : public testing::TestWithParam<JsonCase> {};

TEST_P(DoctorJsonCases, GiveTheValue) {
    MemoryGame game;
    GetParam().arrange(game);
    const Json json = DoctorJson(game);
    // at() with a pointer throws when the path is absent, which fails the test.
    EXPECT_EQ(json.at(Json::json_pointer(GetParam().pointer)), Json::parse(GetParam().expected))
        << json.dump(2);
}

// With no log, hostLog is null. An unreadable one gives readable false and nulls for all that is
// read from its lines.
INSTANTIATE_TEST_SUITE_P(
    Table, DoctorJsonCases,
    testing::Values(
        JsonCase{"UnreadableConfiguration", [](MemoryGame& g) { g.MakeUnreadable("Ostrelle.ini"); },
                 "/check",
                 Json{{"file", "Ostrelle.ini"},
                      {"error", "cannot read " + IniPath() + ": it cannot be opened for reading"},
                      {"exitStatus", 2}}
                     .dump()},
        JsonCase{"UnreadableConfigurationPart",
                 [](MemoryGame& g) { g.MakeUnreadable("Ostrelle.ini"); }, "/parts/4",
                 R"({"part": "configuration", "name": "Ostrelle.ini", "state": "unreadable",
                     "file": "Ostrelle.ini", "elsewhere": null, "image": null, "version": null,
                     "fix": "check the file's permissions (Properties, Security) or copy it there again"})"},
        JsonCase{"Misplaced", [](MemoryGame& g) { g.Move("Ostrelle.asi", "scripts/Ostrelle.asi"); },
                 "/parts/3",
                 Json{{"part", "module"},
                      {"name", "Ostrelle.asi"},
                      {"state", "misplaced"},
                      {"file", nullptr},
                      {"elsewhere", PathText(fs::path("scripts") / "Ostrelle.asi")},
                      {"image", nullptr},
                      {"version", nullptr},
                      {"fix",
                       "move it from scripts into this folder: it must sit next to "
                       "RDR2.exe"}}
                     .dump()},
        JsonCase{"NotAFile", [](MemoryGame& g) { g.MakeFolder("Ostrelle.asi"); }, "/parts/3/state",
                 R"("not-a-file")"},
        JsonCase{"ModuleOfAnotherRelease",
                 [](MemoryGame& g) {
                     // version-differs is the only finding, so it sits at index 0.
                     g.Put("Ostrelle.asi", tool_testing::OstrellePe({2, 4, 0, 0}));
                 },
                 "/findings/0/code", R"("version-differs")"},
        JsonCase{"NoHostLog", [](MemoryGame&) {}, "/hostLog", "null"},
        JsonCase{"UnreadableHostLog",
                 [](MemoryGame& g) {
                     g.Put("ScriptHookRDR2.log", "FATAL: x\n");
                     g.MakeUnreadable("ScriptHookRDR2.log");
                 },
                 "/hostLog",
                 R"({"file": "ScriptHookRDR2.log", "readable": false, "failure": null,
                     "hookVersion": null, "hookBuild": null, "truncated": false,
                     "ostrelle": null, "scripts": [], "failures": [], "host": null,
                     "startsInFile": 0, "lastStart": null, "exceptions": []})"},
        // Bytes that are not UTF-8 read as Latin-1, and the document stays JSON.
        JsonCase{"HostLogLineNotUtf8",
                 [](MemoryGame& g) { g.Put("ScriptHookRDR2.log", "FATAL: \xFF\x80\n"); },
                 "/hostLog/failure/text", R"("FATAL: \u00FF\u0080")"}),
    testing_support::CaseName());

// A folder error's document has just these four fields, in this order.
TEST(DoctorJson, FolderThatCannotBeLookedInto) {
    MemoryFileAccess files;
    files.AddFile("game", "x");
    const Json json = Json::parse(
        ostrelle::tool::FormatDoctorJson(ostrelle::tool::Diagnose(files, "game", kToolVersion)));
    const Json expected = Json::parse(R"({"folder": "/game", "ostrelleVersion": "2.3.4",
        "error": "it is a file, not a folder", "exitStatus": 2})");
    EXPECT_EQ(json.dump(), expected.dump());
}

}  // namespace

/*
 * Tests the configuration load. The ConfigurationTest fixture keeps the module's file and its
 * error output in memory through ModuleMemoryFiles. One table of cases drives two paths:
 * LoadConfiguration, which fills ModState, and ReadConfiguration, which reads through the system's
 * file system. Both paths must agree on every case. Further tests check that reading leaves the
 * module's state alone, that the file system and error output put in place come back out
 * unchanged, and that fields used per frame survive a load. Others cover a removed file and the
 * script's first frame, which hashes the loaded names in list order.
 */
#include "config/configuration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/script_main.h"
#include "platform/memory_error_output.h"
#include "platform/memory_file_system.h"
#include "platform/standard_error.h"
#include "sim/game_natives.h"
#include "sim/script_runner.h"
#include "state/mod_state.h"
#include "support/captured_standard_error.h"
#include "support/case_names.h"
#include "support/fake_module.h"
#include "support/module_files.h"
#include "support/sim_test.h"
#include "support/temp_dir.h"

namespace {

using Names = std::vector<std::string>;

// The module reads its files from memory, and its message is kept there.
class ConfigurationTest : public testing_support::SimTest {
  protected:
    // The bytes go into the in-memory file system under the name the load opens, so no disk is
    // touched.
    void WriteConfiguration(const std::string& bytes) { files.Put("Ostrelle.ini", bytes); }

    // Loads; returns what the load wrote to standard error.
    std::string LoadCapturingErrors() {
        // Output gathers in memory until it is taken. This is why an uncaptured earlier load shows
        // up in the next capture.
        ostrelle::LoadConfiguration();
        return files.TakeErrorOutput();
    }

    // The module reads its file from here and writes its messages here during LoadConfiguration.
    testing_support::ModuleMemoryFiles files;
};

// One parametrised case: the whole file's bytes and the list and switch a load must leave behind.
struct LoadCase {
    const char* name;
    std::string bytes;
    Names weaponNames;
    bool enabled;
};

using testing_support::PrintTo;

// Where the two readers disagree, and the switch's values.
const LoadCase kLoadCases[] = {
    {"Example",
     "[General]\nENABLED=1\n[Weapons]\nList=\nWEAPON_A\nWEAPON_B\n",
     {"WEAPON_A", "WEAPON_B"},
     true},
    {"ZeroDisables", "[General]\nENABLED=0\n[Weapons]\nList=WEAPON_A\n", {"WEAPON_A"}, false},
    {"ZeroWithBlanks", "[General]\n  ENABLED \t=  0 \t\n", {}, false},
    {"SwitchInAnyCase", "[general]\nEnabled=0\n", {}, false},
    {"DoubleZero", "[General]\nENABLED=00\n", {}, true},
    {"False", "[General]\nENABLED=false\n", {}, true},
    {"EmptyValue", "[General]\nENABLED=\n", {}, true},
    {"NoSwitch", "[General]\n", {}, true},
    {"RemarkBelongsToTheValue", "[General]\nENABLED = 0 ; off\n", {}, true},
    {"SwitchBeforeAnyHeader", "ENABLED=0\n[General]\n", {}, true},
    {"SwitchUnderAnotherSection", "[General]\n[Other]\nENABLED=0\n", {}, true},
    {"ByteOrderMarkHidesOnlyTheListHeader",
     "\xEF\xBB\xBF[Weapons]\nList=WEAPON_A\n[General]\nENABLED=0\n",
     {},
     false},
    {"ByteOrderMarkBeforeGeneral",
     "\xEF\xBB\xBF[General]\nENABLED=0\n[Weapons]\nList=WEAPON_A\n",
     {"WEAPON_A"},
     false},
    {"WeaponsInOtherCase", "[weapons]\nList=WEAPON_A\n", {}, true},
    {"ListInOtherCase", "[Weapons]\nlist=WEAPON_A\n", {}, true},
    {"BlankStaysBeforeTheFirstName", "[Weapons]\nList= WEAPON_A\n", {" WEAPON_A"}, true},
    {"CrLf", "[Weapons]\r\nList=\r\nWEAPON_A\r\n[General]\r\nENABLED=0\r\n", {"WEAPON_A"}, false},
};

class LoadConfigurationTest : public ConfigurationTest,
                              public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadConfigurationTest, SetsTheState) {
    WriteConfiguration(GetParam().bytes);
    // Both fields start opposite to the expected state. A load that left them unchanged therefore
    // fails the checks below.
    ostrelle::ModState.weaponNames = {"OLD"};
    ostrelle::ModState.enabled = !GetParam().enabled;
    // No case in the table may produce a message, not even one with no switch or no list.
    EXPECT_EQ(LoadCapturingErrors(), "");
    EXPECT_EQ(ostrelle::ModState.weaponNames, GetParam().weaponNames);
    EXPECT_EQ(ostrelle::ModState.enabled, GetParam().enabled);
}

// The same files on disk, through the system's file system: its reading
// hands the readers the bytes unchanged, CR and byte order mark included.
TEST_P(LoadConfigurationTest, SystemFileReadsTheSame) {
    testing_support::TempDir dir;
    dir.Write("Ostrelle.ini", GetParam().bytes);
    // The file is now current, so the relative name that ReadConfiguration opens is found here.
    testing_support::InDirectory inDir(dir.Path());
    // StandardError writes to the process's real standard error, so that stream must be captured
    // to be checked.
    testing_support::CapturedStandardError standardError;
    const ostrelle::Configuration read =
        ostrelle::ReadConfiguration(ostrelle::SystemFileSystem(), ostrelle::StandardError());
    EXPECT_EQ(standardError.Stop(), "");
    EXPECT_EQ(read.weaponNames, GetParam().weaponNames);
    EXPECT_EQ(read.enabled, GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadConfigurationTest, testing::ValuesIn(kLoadCases),
                         testing_support::CaseName());

// The pure loader: the file's configuration, with the module's state, file
// system and error output left as they were.
TEST_F(ConfigurationTest, ReadingTouchesNoState) {
    ostrelle::MemoryFileSystem other;
    ostrelle::MemoryErrorOutput otherErrors;
    // The lower-case key with blanks still disables, just as SwitchInAnyCase and ZeroWithBlanks
    // expect.
    other.Put("Ostrelle.ini", "[General]\nenabled = 0\n[Weapons]\nList=WEAPON_B\nWEAPON_C\n");
    WriteConfiguration("[Weapons]\nList=WEAPON_A\n");
    // These sentinel values must survive the read, showing it writes nothing to ModState.
    ostrelle::ModState.weaponNames = {"OLD"};
    ostrelle::ModState.cockPending = true;
    ostrelle::ModState.playerPed = 7;
    const ostrelle::Configuration read = ostrelle::ReadConfiguration(other, otherErrors);
    EXPECT_EQ(read.weaponNames, (Names{"WEAPON_B", "WEAPON_C"}));
    EXPECT_FALSE(read.enabled);
    EXPECT_EQ(otherErrors.Take(), "");
    EXPECT_EQ(ostrelle::ModState.weaponNames, Names{"OLD"});
    EXPECT_TRUE(ostrelle::ModState.enabled);
    EXPECT_TRUE(ostrelle::ModState.cockPending);
    EXPECT_EQ(ostrelle::ModState.playerPed, 7u);
    // Even after the pure read, the module's own load still reads the fixture's file, not the
    // other one.
    ostrelle::LoadConfiguration();
    EXPECT_EQ(ostrelle::ModState.weaponNames, Names{"WEAPON_A"});
}

// The load reads and writes through whatever was put in place of the
// system's, and what was there before comes back when it is put back.
TEST(ModuleSeamTest, LoadUsesWhatWasPutInPlaceUntilItIsPutBack) {
    ostrelle::MemoryFileSystem files;
    ostrelle::MemoryErrorOutput errors;
    files.Put(ostrelle::kConfigurationFile, "[Weapons]\nList=\nWEAPON_C\n");
    // Each Replace call returns what was in place before, which is put back at the end.
    ostrelle::FileSystem* const previousFiles = ostrelle::ReplaceModuleFileSystem(&files);
    ostrelle::ErrorOutput* const previousErrors = ostrelle::ReplaceModuleErrorOutput(&errors);
    ostrelle::ModState = {};
    // Setting the switch off checks that a file with no [General] section turns it back on.
    ostrelle::ModState.enabled = false;
    ostrelle::ModState.cockPending = true;

    ostrelle::LoadConfiguration();
    // With the file gone, the second load can only fail to open it and must report through the
    // replaced output.
    files.Remove(ostrelle::kConfigurationFile);
    // A copy taken between the loads keeps what the successful load set.
    const ostrelle::ModStateData loaded = ostrelle::ModState;
    ostrelle::LoadConfiguration();
    // Putting the previous seams back hands back the ones put in place, showing both loads used
    // them.
    EXPECT_EQ(ostrelle::ReplaceModuleErrorOutput(previousErrors), &errors);
    EXPECT_EQ(ostrelle::ReplaceModuleFileSystem(previousFiles), &files);

    EXPECT_TRUE(loaded.enabled);
    EXPECT_EQ(loaded.weaponNames, Names{"WEAPON_C"});
    EXPECT_TRUE(loaded.cockPending);
    // Only the second load failed, so exactly one message is expected.
    EXPECT_EQ(errors.Take(), "Could not open file: Ostrelle.ini\n");
    EXPECT_EQ(&ostrelle::ModuleFileSystem(), previousFiles);
    EXPECT_EQ(&ostrelle::ModuleErrorOutput(), previousErrors);
}

// cockPending and playerPed belong to the frame, not to the file, so a load leaves them as they
// were.
TEST_F(ConfigurationTest, LeavesThePerFrameStateAlone) {
    WriteConfiguration("[General]\nENABLED=0\n[Weapons]\nList=WEAPON_A\n");
    ostrelle::ModState.cockPending = true;
    ostrelle::ModState.playerPed = 0x51;
    ostrelle::LoadConfiguration();
    EXPECT_TRUE(ostrelle::ModState.cockPending);
    EXPECT_EQ(ostrelle::ModState.playerPed, 0x51u);
}

TEST_F(ConfigurationTest, ReloadingAnUnchangedFileGivesTheSameState) {
    // A duplicate name stays duplicated. The load replaces the list rather than adding to it, so
    // two loads still give two names, not four.
    WriteConfiguration("[General]\nENABLED=0\n[Weapons]\nList=\nWEAPON_A\nWEAPON_A\n");
    ostrelle::LoadConfiguration();
    const Names first = ostrelle::ModState.weaponNames;
    ostrelle::LoadConfiguration();
    EXPECT_EQ(ostrelle::ModState.weaponNames, first);
    EXPECT_EQ(first, (Names{"WEAPON_A", "WEAPON_A"}));
    EXPECT_FALSE(ostrelle::ModState.enabled);
}

// Each load reports once, so a held reload chord reports once per frame.
TEST_F(ConfigurationTest, RemovedFileEmptiesTheListAndEnables) {
    WriteConfiguration("[General]\nENABLED=0\n[Weapons]\nList=WEAPON_A\n");
    ostrelle::LoadConfiguration();
    files.Remove("Ostrelle.ini");
    EXPECT_EQ(LoadCapturingErrors(), "Could not open file: Ostrelle.ini\n");
    EXPECT_TRUE(ostrelle::ModState.weaponNames.empty());
    EXPECT_TRUE(ostrelle::ModState.enabled);
    // This uncaptured load's message stays in memory. The next capture therefore returns two
    // copies.
    ostrelle::LoadConfiguration();
    EXPECT_EQ(LoadCapturingErrors(),
              "Could not open file: Ostrelle.ini\nCould not open file: Ostrelle.ini\n");
}

// Runs the registered script for its first frame.
void RunFirstFrame(sim::Host& host) {
    // Attaching registers the script. Clearing the events afterwards leaves only those of the
    // frame that follows.
    ostrelle::ModuleEntry(testing_support::FakeModule(), ostrelle::kProcessAttach);
    host.events.clear();
    sim::ScriptRunner runner(host);
    runner.RunFrame();
    runner.Stop();
}

// Collects the text of each name-hash native call, in the order the frame made them.
Names HashedNames(const std::vector<sim::Event>& events) {
    Names names;
    for (const sim::Event& event : events) {
        if (event.kind == sim::EventKind::Native && event.native == sim::native::NameHash) {
            names.push_back(event.text);
        }
    }
    return names;
}

// The script loads the file before its first frame; an unlisted weapon in
// hand makes the frame hash every listed name, in list order.
TEST_F(ConfigurationTest, ScriptUsesTheFileFromTheFirstFrame) {
    // The leading blank stays on the first name and the repeated WEAPON_B stays too, so the hash
    // order shows the list exactly as loaded.
    WriteConfiguration("[Weapons]\nList= WEAPON_B\nWEAPON_A\nWEAPON_B\n[General]\nENABLED=1\n");
    // The lasso is not listed, so the frame goes on to hash every listed name.
    game.Hold(0, "WEAPON_LASSO");
    RunFirstFrame(host);
    EXPECT_EQ(files.TakeErrorOutput(), "");
    const Names hashed = HashedNames(host.events);
    const Names listed{" WEAPON_B", "WEAPON_A", "WEAPON_B"};
    // Only the first three hashes are compared, because the frame may hash further names after the
    // list.
    ASSERT_GE(hashed.size(), listed.size());
    EXPECT_EQ(Names(hashed.begin(), hashed.begin() + 3), listed);
}

}  // namespace

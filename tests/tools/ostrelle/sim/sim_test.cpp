#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ostrelle/sim/scenario.h"
#include "ostrelle/sim/simulation.h"
#include "platform/memory_error_output.h"
#include "platform/memory_file_system.h"
#include "state/mod_state.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::FrameRecord;
using ostrelle::tool::ParseScenario;
using ostrelle::tool::RunScenario;
using testing_support::ReadBytes;

// Edits and removal in a scenario touch only the copy; the reload shows the
// module's reading of the edited copy, and a removed file gives the
// module's message.
TEST(SimCommand, EditsReachTheModuleButNeverTheUsersFile) {
    testing_support::TempDir folder;
    const std::string original = "[Weapons]\nList=\nWEAPON_A\n";
    const fs::path ini = folder.Write("Ostrelle.ini", original);

    const auto result = RunScenario(ParseScenario("frame\n"
                                                  "ini\n"
                                                  "|[General]\n"
                                                  "|ENABLED=0\n"
                                                  "press end\n"
                                                  "press numpad7\n"
                                                  "frame\n"
                                                  "remove-ini\n"
                                                  "frame\n"
                                                  "release end\n"
                                                  "frame\n")
                                        .Value(),
                                    ReadBytes(ini));
    ASSERT_EQ(result.frames.size(), 4u);
    const FrameRecord& start = result.frames[0];
    EXPECT_TRUE(start.startLoad);
    EXPECT_TRUE(start.enabled);
    EXPECT_EQ(start.weaponNames, std::vector<std::string>{"WEAPON_A"});

    const FrameRecord& edited = result.frames[1];
    EXPECT_TRUE(edited.reload);
    EXPECT_FALSE(edited.enabled);
    EXPECT_TRUE(edited.weaponNames.empty());

    const FrameRecord& removed = result.frames[2];
    EXPECT_TRUE(removed.reload);
    EXPECT_TRUE(removed.enabled);
    EXPECT_EQ(removed.messages, "Could not open file: Ostrelle.ini\n");

    EXPECT_FALSE(result.frames[3].reload);
    EXPECT_EQ(result.frames[3].messages, "");
    EXPECT_EQ(ReadBytes(ini), original);
}

// A press and a release of the same key stamped one tick apart leave the
// key up; the chord needs both keys down at the head of the frame.
TEST(SimCommand, ChordNeedsBothKeysHeld) {
    const auto result = RunScenario(ParseScenario("frame\n"
                                                  "press end\n"
                                                  "frame\n"
                                                  "press numpad7\n"
                                                  "release numpad7\n"
                                                  "frame\n"
                                                  "repeat end\n"
                                                  "press numpad7\n"
                                                  "frame\n")
                                        .Value(),
                                    "[Weapons]\nList=\nWEAPON_A\n");
    ASSERT_EQ(result.frames.size(), 4u);
    EXPECT_FALSE(result.frames[1].reload);
    EXPECT_FALSE(result.frames[2].reload);
    EXPECT_TRUE(result.frames[3].reload);
}

// The run owns the module while it lasts, as the game would, and puts back
// what it found: the module's state and the file system its loads go through
// (here a test's own), also after the scenario has removed the file and
// reloaded.
TEST(SimRun, LeavesTheModuleAsItFoundIt) {
    const ostrelle::ModStateData distinctive{false, {"WEAPON_KEPT", "weapon kept"}, 0xBEEF, true};
    const ostrelle::ModStateData saved = std::exchange(ostrelle::ModState, distinctive);
    ostrelle::MemoryFileSystem testFiles;
    ostrelle::FileSystem* const savedFiles = ostrelle::ReplaceModuleFileSystem(&testFiles);
    ostrelle::MemoryErrorOutput testErrors;
    ostrelle::ErrorOutput* const savedErrors = ostrelle::ReplaceModuleErrorOutput(&testErrors);

    const auto result = RunScenario(ParseScenario("frame\n"
                                                  "remove-ini\n"
                                                  "press end\n"
                                                  "press numpad7\n"
                                                  "frame\n")
                                        .Value(),
                                    "[Weapons]\nList=\nWEAPON_A\n");
    ostrelle::ErrorOutput& errorsAfter = *ostrelle::ReplaceModuleErrorOutput(savedErrors);
    ostrelle::FileSystem& filesAfter = *ostrelle::ReplaceModuleFileSystem(savedFiles);
    const ostrelle::ModStateData after = std::exchange(ostrelle::ModState, saved);

    ASSERT_EQ(result.frames.size(), 2u);
    EXPECT_EQ(result.frames[0].weaponNames, std::vector<std::string>{"WEAPON_A"});
    EXPECT_TRUE(result.frames[1].weaponNames.empty());
    EXPECT_EQ(result.frames[1].messages, "Could not open file: Ostrelle.ini\n");
    EXPECT_EQ(after.enabled, distinctive.enabled);
    EXPECT_EQ(after.weaponNames, distinctive.weaponNames);
    EXPECT_EQ(after.playerPed, distinctive.playerPed);
    EXPECT_EQ(after.cockPending, distinctive.cockPending);
    EXPECT_EQ(&filesAfter, &testFiles);
    EXPECT_EQ(&errorsAfter, &testErrors);
    EXPECT_EQ(testErrors.Take(), "");
}

}  // namespace

/*
 * Tests the module's entry point and script loop against the simulated host, which SimTest resets
 * along with ModState before each test. An attach registers the script and then the keyboard
 * handler under the given module, and returns 1. A detach unregisters them in the same order and
 * leaves both null. Reasons 2, 3 and 99 return 1 and record no event. The loop test first records
 * the native calls of one direct UpdateCocking pass, then checks that each runner frame makes
 * those same calls and ends with a Wait of 0.
 */
#include "host/script_main.h"

#include <string>
#include <vector>

#include "cocking/cocking.h"
#include "host/keyboard.h"
#include "sim/script_runner.h"
#include "support/case_names.h"
#include "support/fake_module.h"
#include "support/host_calls.h"
#include "support/module_files.h"
#include "support/sim_test.h"

namespace {

using sim::EventKind;
using testing_support::FakeModule;
using testing_support::Kinds;
using testing_support::NativeCalls;
using testing_support::PrintTo;

class ModuleEntryTest : public testing_support::SimTest {};

TEST_F(ModuleEntryTest, AttachRegistersScriptThenKeyboardHandler) {
    EXPECT_EQ(ostrelle::ModuleEntry(FakeModule(), ostrelle::kProcessAttach), 1);
    EXPECT_EQ(Kinds(host.events),
              (std::vector<EventKind>{EventKind::ScriptRegister, EventKind::KeyboardRegister}));
    EXPECT_EQ(host.module, FakeModule());
    EXPECT_EQ(host.script, &ostrelle::ScriptMain);
    EXPECT_EQ(host.keyboard, &ostrelle::OnKeyboardMessage);
}

TEST_F(ModuleEntryTest, DetachUnregistersScriptThenKeyboardHandler) {
    ostrelle::ModuleEntry(FakeModule(), ostrelle::kProcessAttach);
    // Clearing the attach events leaves only the detach's own events to compare.
    host.events.clear();
    EXPECT_EQ(ostrelle::ModuleEntry(FakeModule(), ostrelle::kProcessDetach), 1);
    EXPECT_EQ(Kinds(host.events),
              (std::vector<EventKind>{EventKind::ScriptUnregister, EventKind::KeyboardUnregister}));
    EXPECT_EQ(host.script, nullptr);
    EXPECT_EQ(host.keyboard, nullptr);
}

struct Notification {
    const char* name;
    std::uint32_t reason;
};

class OtherNotificationTest : public ModuleEntryTest,
                              public testing::WithParamInterface<Notification> {};

TEST_P(OtherNotificationTest, DoesNothing) {
    EXPECT_EQ(ostrelle::ModuleEntry(FakeModule(), GetParam().reason), 1);
    EXPECT_TRUE(host.events.empty());
}

// CaseName names the instances by each row's name, giving ThreadAttach, ThreadDetach and Unknown.
INSTANTIATE_TEST_SUITE_P(Reasons, OtherNotificationTest,
                         testing::Values(Notification{"ThreadAttach", 2},
                                         Notification{"ThreadDetach", 3},
                                         Notification{"Unknown", 99}),
                         testing_support::CaseName());

class ScriptLoopTest : public testing_support::SimTest {};

// Each frame is one pass of the per-frame logic followed by one yield of 0.
TEST_F(ScriptLoopTest, RunsThePerFrameLogicOnceBetweenYields) {
    ostrelle::ModState.weaponNames = {"WEAPON_RIFLE_BOLTACTION"};
    game.Hold(0, "WEAPON_RIFLE_BOLTACTION");
    game.arming = true;
    game.SetControl("INPUT_AIM", true);

    // One direct pass, in the same game state the frames will see, gives the reference list of
    // calls for a single frame.
    ostrelle::UpdateCocking();
    const auto oneFrame = NativeCalls(host.events);
    // The pass set cockPending, so it is cleared here; the check after the loop then shows that
    // the frames set it again.
    ostrelle::ModState.cockPending = false;

    // The script loads its weapon list from the file before the first frame.
    testing_support::ModuleMemoryFiles files;
    files.Put("Ostrelle.ini", "[Weapons]\nList=WEAPON_RIFLE_BOLTACTION\n");
    ostrelle::ModuleEntry(FakeModule(), ostrelle::kProcessAttach);
    host.events.clear();
    sim::ScriptRunner runner(host);
    for (int frame = 0; frame < 3; ++frame) {
        runner.RunFrame();
        ASSERT_FALSE(host.events.empty());
        // A frame's last event is its yield; popping it leaves only the work done in that frame.
        const sim::Event wait = host.events.back();
        EXPECT_EQ(wait.kind, EventKind::Wait);
        EXPECT_EQ(wait.args, std::vector<std::uint64_t>{0});
        host.events.pop_back();
        // NativeCalls replaces the cell and name addresses, which vary between runs, so the frames
        // compare equal to the reference pass.
        EXPECT_EQ(NativeCalls(host.events), oneFrame) << "frame " << frame;
        host.events.clear();
    }
    EXPECT_TRUE(ostrelle::ModState.cockPending);
    runner.Stop();
}

}  // namespace

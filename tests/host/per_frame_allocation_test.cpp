// The per-frame path must not touch the heap. This binary hooks the global
// operator new to count every allocation the module makes.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "cocking/cocking.h"
#include "config/configuration.h"
#include "host/script_main.h"
#include "sim/host.h"
#include "sim/script_runner.h"
#include "state/mod_state.h"
#include "support/allocation_hook.h"
#include "support/module_files.h"

namespace {
std::atomic<long> allocations{0};
}

void testing_support::OnAllocation() {
    allocations.fetch_add(1, std::memory_order_relaxed);
}

namespace {

// Frame by frame, cycles the game through every branch of the per-frame logic:
// unlisted and listed weapons, the off-hand block, arming by aim and by trait,
// a held attack, and each injection choice.
void SetUpFrame(sim::Game& game, int frame) {
    const int phase = frame % 12;
    const bool armByAim = phase == 2 || phase == 7 || phase == 9;
    const bool armByTrait = phase == 5;
    game.Hold(0, phase == 0 ? "WEAPON_LASSO" : "WEAPON_NAME_49");
    game.Hold(1, phase == 1 ? "WEAPON_PISTOL_VOLCANIC" : "WEAPON_UNARMED");
    game.arming = armByAim || armByTrait || phase == 11;
    game.SetControl("INPUT_AIM", armByAim);
    game.traits[sim::Joaat("WEAPON_NAME_49")].testB = armByTrait;
    game.SetControl("INPUT_ATTACK", phase == 3);
    game.onHorse = phase == 4;
    game.plain = phase == 6;
    game.threshold = phase == 8 ? 1.0f : 2.0f;
}

class PerFrameAllocationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host.Reset();
        host.recording = false;
        ostrelle::ModState = {};
        for (int i = 0; i < 50; ++i) {
            ostrelle::ModState.weaponNames.push_back("WEAPON_NAME_" + std::to_string(i));
        }
        host.game.traits[sim::Joaat("WEAPON_PISTOL_VOLCANIC")] = {.testA = true, .testB = false};
        for (int frame = 0; frame < 12; ++frame) {
            SetUpFrame(host.game, frame);  // every key the game model will use exists now
        }
    }

    sim::Host& host = sim::TheHost();
};

TEST_F(PerFrameAllocationTest, UpdateCockingNeverAllocates) {
    long duringFrames = 0;
    int injections = 0;
    for (int frame = 0; frame < 1000; ++frame) {
        SetUpFrame(host.game, frame);
        const bool pendingBefore = ostrelle::ModState.cockPending;
        const long before = allocations.load();
        ostrelle::UpdateCocking();
        duringFrames += allocations.load() - before;
        injections += pendingBefore && !ostrelle::ModState.cockPending;
    }
    EXPECT_EQ(duringFrames, 0);
    // Four injections in each cycle of 12: the branches above were really taken.
    EXPECT_EQ(injections, 4 * (1000 / 12));
}

TEST_F(PerFrameAllocationTest, ScriptLoopNeverAllocatesAfterTheFirstFrame) {
    // The script loads its weapon list from the file before the first frame.
    std::string configuration = "[Weapons]\nList=\n";
    for (const std::string& name : ostrelle::ModState.weaponNames) {
        configuration += name + "\n";
    }
    testing_support::ModuleMemoryFiles files;
    files.Put("Ostrelle.ini", configuration);
    ostrelle::ModuleEntry(nullptr, ostrelle::kProcessAttach);
    sim::ScriptRunner runner(host);
    SetUpFrame(host.game, 0);
    runner.RunFrame();
    ASSERT_EQ(ostrelle::ModState.weaponNames.size(), 50u);
    long duringFrames = 0;
    for (int frame = 1; frame < 1000; ++frame) {
        SetUpFrame(host.game, frame);
        const long before = allocations.load();
        runner.RunFrame();
        duringFrames += allocations.load() - before;
    }
    runner.Stop();
    EXPECT_EQ(duringFrames, 0);
}

// The zeros above mean something only if the count sees the module's heap use.
TEST_F(PerFrameAllocationTest, TheCountSeesTheModulesAllocations) {
    testing_support::ModuleMemoryFiles files;
    files.Put("Ostrelle.ini", "[Weapons]\nList=WEAPON_REPEATER_WINCHESTER\n");
    const long before = allocations.load();
    ostrelle::LoadConfiguration();
    EXPECT_GT(allocations.load() - before, 0);
    EXPECT_EQ(ostrelle::ModState.weaponNames,
              std::vector<std::string>{"WEAPON_REPEATER_WINCHESTER"});
}

}  // namespace

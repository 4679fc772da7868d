// Keyboard messages arrive on a thread of the host's choice while the script
// loop reads the key table. Run under ThreadSanitizer to show there is no race.
#include <gtest/gtest.h>

#include "host/keyboard.h"
#include "host/script_main.h"
#include "sim/script_runner.h"
#include "support/keyboard_storm.h"
#include "support/module_files.h"
#include "support/sim_test.h"

namespace {

class ConcurrencyTest : public testing_support::SimTest {};

TEST_F(ConcurrencyTest, KeyboardStormWhileFramesRun) {
    host.recording = false;
    testing_support::ModuleMemoryFiles files;
    files.Put("Ostrelle.ini", "[Weapons]\nList=WEAPON_RIFLE_BOLTACTION\n");
    ostrelle::ModuleEntry(nullptr, ostrelle::kProcessAttach);
    const ostrelle::KeyboardHandler handler = host.keyboard;
    ASSERT_NE(handler, nullptr);

    sim::ScriptRunner runner(host);
    testing_support::RunFramesInKeyboardStorm(handler, [&] { runner.RunFrame(); });
    runner.RunFrame();
    runner.Stop();

    EXPECT_FALSE(ostrelle::IsReloadChordHeld());
    EXPECT_EQ(ostrelle::ModState.weaponNames, std::vector<std::string>{"WEAPON_RIFLE_BOLTACTION"});
}

}  // namespace

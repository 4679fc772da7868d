// Keyboard messages arrive on a thread of the host's choice while the script
// loop reads the key table. Run under ThreadSanitizer to show there is no race.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/keyboard.h"
#include "host/script_main.h"
#include "sim/script_runner.h"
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

    std::atomic<bool> stop{false};
    std::atomic<long> messages{0};
    std::thread storm([&] {
        constexpr std::uint32_t keys[] = {ostrelle::kKeyEnd, ostrelle::kKeyNumpad7, 65, 300};
        for (std::uint32_t i = 0; !stop.load(); ++i) {
            const std::uint32_t key = keys[i % 4];
            handler(key, 1, 0, 0, 0, (i / 4) % 3 == 1, (i / 4) % 3 == 2);
            messages.fetch_add(1);
        }
        for (std::uint32_t key : keys) {
            handler(key, 1, 0, 0, 0, 1, 1);
        }
    });

    sim::ScriptRunner runner(host);
    int frames = 0;
    while (frames < 2000 || messages.load() < 10000) {
        runner.RunFrame();
        ++frames;
    }
    stop = true;
    storm.join();
    runner.RunFrame();
    runner.Stop();

    EXPECT_FALSE(ostrelle::IsReloadChordHeld());
    EXPECT_EQ(ostrelle::ModState.weaponNames, std::vector<std::string>{"WEAPON_RIFLE_BOLTACTION"});
}

}  // namespace

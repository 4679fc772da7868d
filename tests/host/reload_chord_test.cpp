// Holding End with numeric-keypad 7 re-reads Ostrelle.ini on every frame of
// the script loop while both stay held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/keyboard.h"
#include "host/script_main.h"
#include "sim/script_runner.h"
#include "support/case_names.h"
#include "support/module_files.h"
#include "support/sim_test.h"

namespace {

using ostrelle::kKeyEnd;
using ostrelle::kKeyNumpad7;
using testing_support::PrintTo;

// Each call moves the clock on by one, so every key message gets a later tick than the one before
// it.
std::uint64_t tick = 1000;
std::uint64_t NextTick() {
    return ++tick;
}

// The search restarts one past each match, so overlapping occurrences count too; two missing-file
// lines in the output give 2.
int CountLines(const std::string& text, const std::string& line) {
    int count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++count;
    }
    return count;
}

struct ChordCase {
    const char* name;
    std::uint32_t first;
    std::uint32_t second;
    std::uint32_t released;
};

class ReloadChordTest : public testing_support::SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        host.recording = false;
        replacedTicks_ = ostrelle::ReplaceTickSource(&NextTick);
        for (std::uint32_t key : {kKeyEnd, kKeyNumpad7}) {
            // The flags 1, 1 send each chord key as a release, down before and up now, so neither
            // key starts held.
            ostrelle::OnKeyboardMessage(key, 1, 0, 0, 0, 1, 1);  // whatever an earlier test left
        }
        ostrelle::ModuleEntry(nullptr, ostrelle::kProcessAttach);
    }
    void TearDown() override {
        runner.Stop();
        ostrelle::ModuleEntry(nullptr, ostrelle::kProcessDetach);
        ostrelle::ReplaceTickSource(replacedTicks_);
    }

    // SendKey takes was-down-before, then is-up-now: a press is false, false, a release is true,
    // true, and auto-repeat is true, false.
    void Press(std::uint32_t key) { host.SendKey(key, false, false); }
    void Release(std::uint32_t key) { host.SendKey(key, true, true); }

    // Runs one frame and returns how many times it reported the file missing.
    int MissingFileMessages() {
        runner.RunFrame();
        // The count drops back to 0 on later frames, so each call sees only the output written
        // since the last take.
        return CountLines(files.TakeErrorOutput(), "Could not open file: Ostrelle.ini\n");
    }

    void WriteConfiguration(const std::string& bytes) { files.Put("Ostrelle.ini", bytes); }

    testing_support::ModuleMemoryFiles files;
    sim::ScriptRunner runner{host};

  private:
    ostrelle::TickSource replacedTicks_ = nullptr;
};

// The first frame loads WEAPON_A. While both keys stay down, each frame reads the file as it
// stands. Once keypad 7 is released, the edit to WEAPON_D is not read, which leaves WEAPON_C.
TEST_F(ReloadChordTest, HeldChordReadsTheEditedFileOnEachFrame) {
    WriteConfiguration("[Weapons]\nList=WEAPON_A\n");
    runner.RunFrame();
    EXPECT_EQ(ostrelle::ModState.weaponNames, std::vector<std::string>{"WEAPON_A"});

    Press(kKeyEnd);
    Press(kKeyNumpad7);
    for (const char* name : {"WEAPON_B", "WEAPON_C"}) {
        WriteConfiguration(std::string("[Weapons]\nList=") + name + "\n");
        runner.RunFrame();
        EXPECT_EQ(ostrelle::ModState.weaponNames, std::vector<std::string>{name});
    }

    Release(kKeyNumpad7);
    WriteConfiguration("[Weapons]\nList=WEAPON_D\n");
    runner.RunFrame();
    EXPECT_EQ(ostrelle::ModState.weaponNames, std::vector<std::string>{"WEAPON_C"});
}

class ReloadChordOrderTest : public ReloadChordTest,
                             public ::testing::WithParamInterface<ChordCase> {};

// With the file missing, every load writes one message, so the messages count
// the loads frame by frame.
TEST_P(ReloadChordOrderTest, LoadsOncePerHeldFrame) {
    const ChordCase& c = GetParam();
    EXPECT_EQ(MissingFileMessages(), 1);  // the load at start

    Press(c.first);
    // One key alone loads nothing.
    EXPECT_EQ(MissingFileMessages(), 0);
    Press(c.second);
    // Three held frames give three loads: one per frame, not one per press.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(MissingFileMessages(), 1) << "held frame " << frame;
    }
    Release(c.released);
    // Releasing either key stops the loads, and the second frame shows they do not resume.
    EXPECT_EQ(MissingFileMessages(), 0);
    EXPECT_EQ(MissingFileMessages(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ReloadChordOrderTest,
    ::testing::Values(ChordCase{"EndFirstReleaseEnd", kKeyEnd, kKeyNumpad7, kKeyEnd},
                      ChordCase{"EndFirstReleaseNumpad7", kKeyEnd, kKeyNumpad7, kKeyNumpad7},
                      ChordCase{"Numpad7FirstReleaseEnd", kKeyNumpad7, kKeyEnd, kKeyEnd},
                      ChordCase{"Numpad7FirstReleaseNumpad7", kKeyNumpad7, kKeyEnd, kKeyNumpad7}),
    testing_support::CaseName());

TEST_F(ReloadChordTest, AutoRepeatKeepsTheChordHeld) {
    EXPECT_EQ(MissingFileMessages(), 1);
    Press(kKeyEnd);
    Press(kKeyNumpad7);
    // A repeat of End arrives as down before and not up. It must not end the chord, so the next
    // frame still loads.
    host.SendKey(kKeyEnd, true, false);  // auto-repeat
    EXPECT_EQ(MissingFileMessages(), 1);
}

}  // namespace

/*
 * Drives OnKeyboardMessage with a test clock and checks the per-key table and the chord query that
 * read it. Each case replays messages at set ticks, then compares IsKeyHeld and the key's downTime
 * and upTime with the expected values. The cases pin the rules: a press sets downTime and clears
 * upTime, auto-repeat keeps the first press time, a release sets upTime, codes from 256 up are
 * ignored, and ticks past 32 bits are kept whole. KeyTableTest clears the table and swaps in
 * TestTick for each case, then puts the previous tick source back.
 */
#include "host/keyboard.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::PrintTo;

// Each message sets this first, so the times the module records are that message's tick.
std::uint64_t currentTick = 0;
std::uint64_t TestTick() {
    return currentTick;
}

struct Message {
    std::uint32_t keyCode;
    bool wasDownBefore;
    bool isUpNow;
    std::uint64_t tick;
};

struct Expected {
    std::uint32_t keyCode;
    bool held;
    std::uint64_t downTime;
    std::uint64_t upTime;
};

struct KeyCase {
    const char* name;
    std::vector<Message> messages;
    std::vector<Expected> expected;
};

// The table outlives each test, so both times of every key are zeroed; 0 is what the expected rows
// use for never pressed or never released.
void ClearKeyTable() {
    for (ostrelle::KeyState& key : ostrelle::KeyStateTable) {
        key.downTime = 0;
        key.upTime = 0;
    }
}

class KeyTableTest : public ::testing::TestWithParam<KeyCase> {
  protected:
    void SetUp() override {
        ClearKeyTable();
        replaced_ = ostrelle::ReplaceTickSource(&TestTick);
    }
    void TearDown() override { ostrelle::ReplaceTickSource(replaced_); }

  private:
    ostrelle::TickSource replaced_ = nullptr;
};

TEST_P(KeyTableTest, RecordsPressesAndReleases) {
    for (const Message& message : GetParam().messages) {
        currentTick = message.tick;
        // Only the key code and the two flags vary here; every message passes the same other
        // arguments.
        ostrelle::OnKeyboardMessage(message.keyCode, 1, 0, 0, 0, message.wasDownBefore,
                                    message.isUpNow);
    }
    for (const Expected& expected : GetParam().expected) {
        SCOPED_TRACE(expected.keyCode);
        EXPECT_EQ(ostrelle::IsKeyHeld(expected.keyCode), expected.held);
        // Codes outside the table have no entry to read, so for them only IsKeyHeld is checked.
        if (expected.keyCode < ostrelle::KeyStateTable.size()) {
            const ostrelle::KeyState& key = ostrelle::KeyStateTable[expected.keyCode];
            EXPECT_EQ(key.downTime.load(), expected.downTime);
            EXPECT_EQ(key.upTime.load(), expected.upTime);
        }
    }
}

// This is 2^32, one past the largest 32-bit tick. The last case presses 5 ticks before it and
// releases 5 ticks after, so both times must keep all 64 bits.
constexpr std::uint64_t kWrap = 1ull << 32;

// In CodesFrom256AreIgnored, the rows for 0 and 255 check that 256, 300 and 0xFFFFFFFF did not
// land in a wrapped slot, such as 256 mod 256 or the low byte of 0xFFFFFFFF.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyTableTest,
    ::testing::Values(
        KeyCase{"PressIsHeld", {{65, false, false, 100}}, {{65, true, 100, 0}}},
        KeyCase{"PressThenRelease",
                {{65, false, false, 100}, {65, false, true, 250}},
                {{65, false, 100, 250}}},
        KeyCase{"ReleaseWithoutPress", {{65, false, true, 100}}, {{65, false, 0, 100}}},
        KeyCase{"PressAndReleaseInOneMillisecond",
                {{65, false, false, 100}, {65, false, true, 100}},
                {{65, false, 100, 100}}},
        KeyCase{"AutoRepeatKeepsFirstPressTime",
                {{65, false, false, 100}, {65, true, false, 130}, {65, true, false, 160}},
                {{65, true, 100, 0}}},
        KeyCase{"PressAgainClearsRelease",
                {{65, false, false, 100}, {65, false, true, 200}, {65, false, false, 300}},
                {{65, true, 300, 0}}},
        KeyCase{"KeysAreIndependent",
                {{35, false, false, 100}, {103, false, true, 120}},
                {{35, true, 100, 0}, {103, false, 0, 120}}},
        KeyCase{"HighestCode", {{255, false, false, 100}}, {{255, true, 100, 0}}},
        KeyCase{
            "CodesFrom256AreIgnored",
            {{256, false, false, 100}, {300, false, false, 100}, {0xFFFFFFFF, false, true, 100}},
            {{256, false, 0, 0}, {0, false, 0, 0}, {255, false, 0, 0}}},
        KeyCase{"ReleaseAfterTheTickCountPasses32Bits",
                {{35, false, false, kWrap - 5}, {35, false, true, kWrap + 5}},
                {{35, false, kWrap - 5, kWrap + 5}}}),
    testing_support::CaseName());

// The clock steps by one before each message. The chord needs both keys down at once, in either
// order: releasing either key breaks it, and pressing that key again restores it.
TEST(ChordKeysTest, NeedBothKeysInEitherOrder) {
    ClearKeyTable();
    const ostrelle::TickSource replaced = ostrelle::ReplaceTickSource(&TestTick);
    auto send = [](std::uint32_t key, bool isUp) {
        ++currentTick;
        ostrelle::OnKeyboardMessage(key, 1, 0, 0, 0, 0, isUp);
    };
    send(ostrelle::kKeyEnd, false);
    EXPECT_FALSE(ostrelle::IsReloadChordHeld());
    send(ostrelle::kKeyNumpad7, false);
    EXPECT_TRUE(ostrelle::IsReloadChordHeld());
    send(ostrelle::kKeyEnd, true);
    EXPECT_FALSE(ostrelle::IsReloadChordHeld());
    send(ostrelle::kKeyEnd, false);
    EXPECT_TRUE(ostrelle::IsReloadChordHeld());
    send(ostrelle::kKeyNumpad7, true);
    EXPECT_FALSE(ostrelle::IsReloadChordHeld());
    // Restored by hand, because a plain TEST has no TearDown.
    ostrelle::ReplaceTickSource(replaced);
}

}  // namespace

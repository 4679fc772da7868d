/*
 * Records, for each virtual-key code, when the key was last first pressed and last released,
 * stamped by a replaceable clock. A key counts as held by comparing the two stamps.
 */
#include "host/keyboard.h"

namespace ostrelle {
namespace {

std::atomic<TickSource> tickSource{&SystemTickCount};

}  // namespace

std::array<KeyState, 256> KeyStateTable;

void OnKeyboardMessage(std::uint32_t keyCode, std::uint16_t, std::uint8_t, std::int32_t,
                       std::int32_t, std::int32_t wasDownBefore, std::int32_t isUpNow) {
    if (keyCode >= KeyStateTable.size()) {
        return;
    }
    const std::uint64_t now = tickSource.load(std::memory_order_relaxed)();
    KeyState& key = KeyStateTable[keyCode];
    // Autorepeat messages change nothing, so the press time stays that of the first press.
    if (isUpNow != 0) {
        key.upTime.store(now, std::memory_order_relaxed);
    } else if (wasDownBefore == 0) {
        key.downTime.store(now, std::memory_order_relaxed);
        // Clearing the release makes the key read as held: a press at 500 gives 500 > 0, then a
        // release at 700 gives 500 > 700, which is false.
        key.upTime.store(0, std::memory_order_relaxed);
    }
}

bool IsKeyHeld(std::uint32_t keyCode) {
    if (keyCode >= KeyStateTable.size()) {
        return false;
    }
    const KeyState& key = KeyStateTable[keyCode];
    return key.downTime.load(std::memory_order_relaxed) >
           key.upTime.load(std::memory_order_relaxed);
}

bool IsReloadChordHeld() {
    return IsKeyHeld(kKeyEnd) && IsKeyHeld(kKeyNumpad7);
}

TickSource ReplaceTickSource(TickSource source) {
    return tickSource.exchange(source, std::memory_order_relaxed);
}

}  // namespace ostrelle

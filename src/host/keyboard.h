// Key press and release times, recorded from the host's keyboard messages,
// and the reload chord read from them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/ticks.h"

namespace ostrelle {

// Full 64-bit tick counts: 32-bit ones wrap after 49.7 days of uptime, and a
// press before the wrap with its release after it would read as held forever.
// The handler may run on another thread than the script loop, so each field
// is one atomic, written and read without ordering.
struct KeyState {
    std::atomic<std::uint64_t> downTime{0};
    std::atomic<std::uint64_t> upTime{0};
};

inline constexpr std::uint32_t kKeyEnd = 35;
inline constexpr std::uint32_t kKeyNumpad7 = 103;

// Indexed by virtual-key code.
extern std::array<KeyState, 256> KeyStateTable;

void OnKeyboardMessage(std::uint32_t keyCode, std::uint16_t repeats, std::uint8_t scanCode,
                       std::int32_t isExtended, std::int32_t isWithAlt, std::int32_t wasDownBefore,
                       std::int32_t isUpNow);

// True when the key's last first press came after its last release.
bool IsKeyHeld(std::uint32_t keyCode);

// End and numeric-keypad 7 both held, in either order of pressing.
bool IsReloadChordHeld();

// Replaces the clock the handler stamps messages with, and returns the one it
// replaces; for a simulated clock.
TickSource ReplaceTickSource(TickSource source);

}  // namespace ostrelle

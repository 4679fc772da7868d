// A host with nothing behind it. Every native answers from a fixed table and
// nothing is recorded, so a benchmark measures the module and the call
// protocol rather than a game model. Link with ostrelle_core, never together
// with ostrelle_sim: both define the host's eight functions.
#pragma once

#include <cstdint>

#include "sim/joaat.h"

namespace bench {

// The table: the player stands with a cattleman revolver in the right hand and
// nothing in the off hand, not aiming, not on a horse.
inline constexpr std::uint32_t kPlayer = 0x1234;
inline constexpr std::uint32_t kRightWeapon = sim::Joaat("WEAPON_REVOLVER_CATTLEMAN");
inline constexpr std::uint32_t kLeftWeapon = sim::Joaat("WEAPON_UNARMED");
inline constexpr char kRightWeaponName[] = "WEAPON_REVOLVER_CATTLEMAN";

// The native of the most recent nativeInit, or 0 after ForgetLastNative. Lets
// a benchmark check, outside its timed loop, where a frame ended.
std::uint64_t LastNative();
void ForgetLastNative();

}  // namespace bench

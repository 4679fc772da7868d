// Per-frame cocking assistance: arms while the player aims a listed weapon
// and presses attack for one frame when the aim ends.
#pragma once

#include "host/host_api.h"

namespace ostrelle {

// Runs once per frame in the script context.
void UpdateCocking();

// The weapon hash in attach slot 0 (right hand) or 1 (off hand).
Hash GetHeldWeapon(int slot);

// Presses the named control for this frame with value 1.0.
void Inject(const char* controlName);

// Below this threshold value, the attack goes to the mounted and vehicle
// controls instead of the plain one.
inline constexpr float kPlainAttackThreshold = 1.83f;

}  // namespace ostrelle

// The module's process-wide state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrelle {

struct ModStateData {
    bool enabled = true;
    std::vector<std::string> weaponNames;
    std::uint32_t playerPed = 0;
    bool cockPending = false;
};

// Written by the configuration loader (enabled, weaponNames) and by the
// per-frame logic (playerPed, cockPending), all in the host's script context.
extern ModStateData ModState;

}  // namespace ostrelle

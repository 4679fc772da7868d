// A scriptable stand-in for the game: what each native answers.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "sim/joaat.h"

namespace sim {

struct WeaponTraits {
    bool testA = false;
    bool testB = false;
};

struct Game {
    std::uint32_t playerPed = 0x2A;
    // Weapon hash written for attach slot 0 (right hand) and 1 (off hand).
    std::uint32_t slotWeapon[2] = {Joaat("WEAPON_UNARMED"), Joaat("WEAPON_UNARMED")};
    std::uint32_t pedWeapon = Joaat("WEAPON_UNARMED");
    std::unordered_map<std::uint32_t, WeaponTraits> traits;
    bool arming = false;
    // Control hash -> active. Toggling a known control allocates nothing.
    std::unordered_map<std::uint32_t, bool> controls;
    bool onHorse = false;
    bool plain = false;
    float threshold = 2.0f;

    void Hold(int slot, std::string_view weapon) { slotWeapon[slot] = Joaat(weapon); }
    void SetControl(std::string_view control, bool active);
    bool ControlActive(std::uint32_t hash) const;
    WeaponTraits TraitsOf(std::uint32_t weapon) const;
};

}  // namespace sim

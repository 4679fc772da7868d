// What the module asks of the simulated host, in the forms the tests expect.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/game_natives.h"
#include "sim/host.h"
#include "support/sim_test.h"

namespace testing_support {

// The simulated game's player ped.
inline constexpr std::uint64_t kPed = 0x2A;

inline std::vector<sim::EventKind> Kinds(const std::vector<sim::Event>& events) {
    std::vector<sim::EventKind> kinds;
    for (const sim::Event& event : events) {
        kinds.push_back(event.kind);
    }
    return kinds;
}

// The two calls that ask which weapon the player holds in a hand.
inline std::vector<Call> HeldWeaponCalls(int slot) {
    return {{sim::native::PlayerPed, {}, ""},
            {sim::native::HeldWeapon, {kPed, kCell, 0, std::uint64_t(slot), 0}, ""}};
}

}  // namespace testing_support

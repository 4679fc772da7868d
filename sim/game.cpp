/*
 * Answers the simulated game's lookups: a control never set reads as inactive, and a weapon
 * without traits gets both tests false.
 */
#include "sim/game.h"

namespace sim {

void Game::SetControl(std::string_view control, bool active) {
    controls[Joaat(control)] = active;
}

bool Game::ControlActive(std::uint32_t hash) const {
    auto found = controls.find(hash);
    return found != controls.end() && found->second;
}

WeaponTraits Game::TraitsOf(std::uint32_t weapon) const {
    auto found = traits.find(weapon);
    return found == traits.end() ? WeaponTraits{} : found->second;
}

}  // namespace sim

/*
 * Each enabled frame, this checks whether the player's right-hand weapon is on the configured list
 * and no off-hand weapon is in play. While the ped passes PedArmingTest with aim held or
 * WeaponTestB true, it sets ModState.cockPending. On the first later frame with no arming and
 * attack not held, it injects an attack and clears the flag. Every query goes through InvokeNative
 * with the labels in natives.h, and control and weapon names are hashed by the game through
 * NameHash.
 */
#include "cocking/cocking.h"

#include "cocking/natives.h"
#include "state/mod_state.h"

namespace ostrelle {
namespace {

std::uint32_t PlayerPed() {
    return InvokeNative(natives::PlayerPed);
}

Hash NameHash(const char* name) {
    return InvokeNative(natives::NameHash, name);
}

bool Truth(std::uint32_t result) {
    return result != 0;
}

bool ControlActive(const char* controlName) {
    return Truth(InvokeNative(natives::ControlTest, 0, NameHash(controlName)));
}

// Each listed name is re-hashed through the game on every call, so an empty list never matches and
// UpdateCocking returns before arming.
bool IsListed(Hash weapon) {
    for (const std::string& name : ModState.weaponNames) {
        if (NameHash(name.c_str()) == weapon) {
            return true;
        }
    }
    return false;
}

// A weapon in the off hand that the game treats as a second weapon keeps the
// module out of the way. The slot is re-read for each comparison, as the game
// may answer differently between calls.
bool HasOffHandWeapon() {
    const Hash left = GetHeldWeapon(1);
    const Hash leftBeforeUnarmed = GetHeldWeapon(1);
    if (leftBeforeUnarmed == NameHash("WEAPON_UNARMED")) {
        return false;
    }
    const Hash pedWeapon = InvokeNative(natives::PedWeaponQuery, PlayerPed());
    if (GetHeldWeapon(1) == pedWeapon) {
        return false;
    }
    return Truth(InvokeNative(natives::WeaponTestA, left)) &&
           !Truth(InvokeNative(natives::WeaponTestB, left));
}

void InjectAttack() {
    if (Truth(InvokeNative(natives::PedHorseTest, PlayerPed()))) {
        Inject("INPUT_HORSE_ATTACK");
        return;
    }
    if (Truth(InvokeNative(natives::PedPlainTest, PlayerPed()))) {
        Inject("INPUT_ATTACK");
        return;
    }
    // With a threshold below 1.83, say 1.5, all eight mounted, vehicle and secondary attack
    // controls are pressed; at 1.83 or above, only INPUT_ATTACK is.
    const float threshold = InvokeNativeFloat(natives::ThresholdQuery, 0, 2.0f);
    if (kPlainAttackThreshold > threshold) {
        for (const char* control :
             {"INPUT_HORSE_ATTACK", "INPUT_VEH_PASSENGER_ATTACK", "INPUT_VEH_CAR_ATTACK",
              "INPUT_VEH_BOAT_ATTACK", "INPUT_VEH_DRAFT_ATTACK", "INPUT_ATTACK2",
              "INPUT_HORSE_ATTACK2", "INPUT_VEH_ATTACK2"}) {
            Inject(control);
        }
    } else {
        Inject("INPUT_ATTACK");
    }
}

}  // namespace

Hash GetHeldWeapon(int slot) {
    std::uint64_t weaponCell = 0;
    // The native fills weaponCell through the pointer; it starts at zero, so a cell the game
    // leaves unwritten reads as hash 0.
    InvokeNative(natives::HeldWeapon, PlayerPed(), &weaponCell, 0, slot, 0);
    return static_cast<Hash>(weaponCell);
}

void Inject(const char* controlName) {
    InvokeNative(natives::InjectControl, 0, NameHash(controlName), 1.0f);
}

void UpdateCocking() {
    if (!ModState.enabled) {
        return;
    }
    // Every query runs before any decision, so the game sees the same calls
    // on every enabled frame.
    ModState.playerPed = PlayerPed();
    const bool listed = IsListed(GetHeldWeapon(0));
    const bool offHand = HasOffHandWeapon();
    const bool rightTrait = Truth(InvokeNative(natives::WeaponTestB, GetHeldWeapon(0)));

    if (!listed || offHand) {
        return;
    }
    // Arming returns early on every frame it lasts, so the attack is injected only on a frame
    // after arming ends.
    if (Truth(InvokeNative(natives::PedArmingTest, ModState.playerPed))) {
        if (ControlActive("INPUT_AIM") || rightTrait) {
            ModState.cockPending = true;
        }
        return;
    }
    if (!ModState.cockPending) {
        return;
    }
    if (ControlActive("INPUT_ATTACK")) {
        return;
    }
    // Clearing the flag after injecting gives one press per aim; pressing needs a fresh arming
    // phase.
    InjectAttack();
    ModState.cockPending = false;
}

}  // namespace ostrelle

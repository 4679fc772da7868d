// The game natives the per-frame logic calls, under the module's own labels.
#pragma once

#include <array>

#include "host/host_api.h"

namespace ostrelle::natives {

inline constexpr NativeHash PlayerPed = 0x096275889B8E0EE0;
inline constexpr NativeHash HeldWeapon = 0x3A87E44BB9A01D54;
inline constexpr NativeHash NameHash = 0xFD340785ADF8CFB7;
inline constexpr NativeHash PedWeaponQuery = 0x08FF1099ED2E6E21;
inline constexpr NativeHash WeaponTestA = 0x705BE297EEBDB95D;
inline constexpr NativeHash WeaponTestB = 0x0556E9D2ECF39D01;
inline constexpr NativeHash PedArmingTest = 0x34616828CD07F1A1;
inline constexpr NativeHash ControlTest = 0xF3A21BCD95725A4A;
inline constexpr NativeHash PedHorseTest = 0x460BC76A0E10655E;
inline constexpr NativeHash PedPlainTest = 0x01FEE67DB37F59B2;
inline constexpr NativeHash ThresholdQuery = 0xE29F927A961F8AAA;
inline constexpr NativeHash InjectControl = 0xE8A25867FBA3B05E;

// All of them, for `ostrelle doctor` to tell the module's missing natives
// from other scripts'. Nothing in the module uses it, so it costs no bytes.
inline constexpr std::array kCalledNatives = {
    PlayerPed,     HeldWeapon,  NameHash,     PedWeaponQuery, WeaponTestA,    WeaponTestB,
    PedArmingTest, ControlTest, PedHorseTest, PedPlainTest,   ThresholdQuery, InjectControl,
};

}  // namespace ostrelle::natives

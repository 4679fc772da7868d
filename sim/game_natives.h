// The natives the simulated game answers. Kept apart from the module's own
// table so that a wrong hash on either side shows up in tests.
#pragma once

#include <cstdint>

namespace sim::native {

inline constexpr std::uint64_t PlayerPed = 0x096275889B8E0EE0;
inline constexpr std::uint64_t HeldWeapon = 0x3A87E44BB9A01D54;
inline constexpr std::uint64_t NameHash = 0xFD340785ADF8CFB7;
inline constexpr std::uint64_t PedWeaponQuery = 0x08FF1099ED2E6E21;
inline constexpr std::uint64_t WeaponTestA = 0x705BE297EEBDB95D;
inline constexpr std::uint64_t WeaponTestB = 0x0556E9D2ECF39D01;
inline constexpr std::uint64_t PedArmingTest = 0x34616828CD07F1A1;
inline constexpr std::uint64_t ControlTest = 0xF3A21BCD95725A4A;
inline constexpr std::uint64_t PedHorseTest = 0x460BC76A0E10655E;
inline constexpr std::uint64_t PedPlainTest = 0x01FEE67DB37F59B2;
inline constexpr std::uint64_t ThresholdQuery = 0xE29F927A961F8AAA;
inline constexpr std::uint64_t InjectControl = 0xE8A25867FBA3B05E;

// The module's label for a native hash, or nullptr for one the game does not know.
const char* Label(std::uint64_t hash);

}  // namespace sim::native

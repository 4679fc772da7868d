// The floor: the native calls of an enabled frame, with the pushes the module
// makes, written out in order. Results are read only where the next call
// needs them as arguments, as the game's protocol requires.
#include <cstdint>
#include <span>

#include "cocking/natives.h"
#include "frame_cases.h"
#include "host/host_api.h"

namespace bench {
namespace {

namespace natives = ostrelle::natives;

std::uint64_t CellAddress(std::uint64_t* cell) {
    return reinterpret_cast<std::uintptr_t>(cell);
}

std::uint64_t NameAddress(const char* name) {
    return reinterpret_cast<std::uintptr_t>(name);
}

// What every enabled frame asks before its first decision: the player, the
// right-hand weapon, one name hash per list entry, the off-hand test ending at
// the unarmed comparison, and the right-hand trait. Returns the player's
// handle from the first call.
std::uint64_t FloorQueries(std::span<const char* const> names) {
    std::uint64_t cell = 0;

    nativeInit(natives::PlayerPed);
    const std::uint64_t player = static_cast<std::uint32_t>(*nativeCall());

    nativeInit(natives::PlayerPed);
    std::uint64_t handle = static_cast<std::uint32_t>(*nativeCall());
    nativeInit(natives::HeldWeapon);
    nativePush64(handle);
    nativePush64(CellAddress(&cell));
    nativePush64(0);
    nativePush64(0);
    nativePush64(0);
    nativeCall();

    for (const char* name : names) {
        nativeInit(natives::NameHash);
        nativePush64(NameAddress(name));
        nativeCall();
    }

    nativeInit(natives::PlayerPed);
    handle = static_cast<std::uint32_t>(*nativeCall());
    nativeInit(natives::HeldWeapon);
    nativePush64(handle);
    nativePush64(CellAddress(&cell));
    nativePush64(0);
    nativePush64(1);
    nativePush64(0);
    nativeCall();

    nativeInit(natives::PlayerPed);
    handle = static_cast<std::uint32_t>(*nativeCall());
    nativeInit(natives::HeldWeapon);
    nativePush64(handle);
    nativePush64(CellAddress(&cell));
    nativePush64(0);
    nativePush64(1);
    nativePush64(0);
    nativeCall();

    nativeInit(natives::NameHash);
    nativePush64(NameAddress("WEAPON_UNARMED"));
    nativeCall();

    nativeInit(natives::PlayerPed);
    handle = static_cast<std::uint32_t>(*nativeCall());
    nativeInit(natives::HeldWeapon);
    nativePush64(handle);
    nativePush64(CellAddress(&cell));
    nativePush64(0);
    nativePush64(0);
    nativePush64(0);
    nativeCall();

    nativeInit(natives::WeaponTestB);
    nativePush64(static_cast<std::uint32_t>(cell));
    nativeCall();

    return player;
}

}  // namespace

void FloorDisabledFrame() {}

void FloorNotListedFrame(std::span<const char* const> names) {
    FloorQueries(names);
}

void FloorListedFrame(std::span<const char* const> names) {
    const std::uint64_t player = FloorQueries(names);
    nativeInit(natives::PedArmingTest);
    nativePush64(player);
    nativeCall();
}

}  // namespace bench

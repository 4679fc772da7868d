// The host's eight functions for benchmarks: script and keyboard registration
// do nothing, and a native call is one switch on the native's hash.
#include "bench_host.h"

#include <array>
#include <bit>
#include <cstddef>

#include "cocking/natives.h"
#include "host/host_api.h"
#include "sim/joaat.h"

namespace bench {
namespace {

namespace natives = ostrelle::natives;

// Set by nativeInit and read by Answer and LastNative; args holds the pushes made since then, at
// most eight, and later pushes are dropped.
std::uint64_t pendingNative = 0;
std::array<std::uint64_t, 8> args{};
std::size_t argCount = 0;
std::uint64_t resultSlot = 0;

std::uint64_t Answer() {
    switch (pendingNative) {
        case natives::PlayerPed:
            return kPlayer;
        case natives::HeldWeapon:
            // Arguments: handle, out cell, 0, attach slot, 0.
            *std::bit_cast<std::uint64_t*>(args[1]) = args[3] == 0 ? kRightWeapon : kLeftWeapon;
            return 0;
        case natives::NameHash:
            return sim::Joaat(std::bit_cast<const char*>(args[0]));
        case natives::PedWeaponQuery:
            return kLeftWeapon;
        case natives::ThresholdQuery:
            // The result carries the float's bit pattern in its low 32 bits.
            return std::bit_cast<std::uint32_t>(2.0f);
        default:
            return 0;
    }
}

}  // namespace

std::uint64_t LastNative() {
    return pendingNative;
}

void ForgetLastNative() {
    pendingNative = 0;
}

}  // namespace bench

extern "C" {

void scriptRegister(ostrelle::HostModule, ostrelle::ScriptEntry) {}
void scriptUnregister(ostrelle::HostModule) {}
void scriptWait(std::uint32_t) {}
void keyboardHandlerRegister(ostrelle::KeyboardHandler) {}
void keyboardHandlerUnregister(ostrelle::KeyboardHandler) {}

void nativeInit(std::uint64_t hash) {
    bench::pendingNative = hash;
    bench::argCount = 0;
}

void nativePush64(std::uint64_t value) {
    if (bench::argCount < bench::args.size()) {
        bench::args[bench::argCount++] = value;
    }
}

// Each call overwrites the single resultSlot, so the returned pointer must be read before the next
// nativeCall.
std::uint64_t* nativeCall() {
    bench::resultSlot = bench::Answer();
    return &bench::resultSlot;
}
}

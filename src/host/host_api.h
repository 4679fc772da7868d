// The host library's interface: the eight functions the module imports from
// ScriptHookRDR2.dll, and the helper every native call goes through.
//
// The host exports these under MSVC-decorated C++ names. They are declared
// here as plain C functions with the host's parameter widths; the Windows
// import library maps each plain name onto its decorated export, and the
// simulated host defines them directly. No dllimport: the same objects link
// against either, and a Windows call costs one extra direct jump in the
// import thunk.
#pragma once

#include <bit>
#include <cstdint>

struct HINSTANCE__;

namespace ostrelle {

using HostModule = HINSTANCE__*;  // HMODULE
using ScriptEntry = void (*)();
using KeyboardHandler = void (*)(std::uint32_t keyCode, std::uint16_t repeats,
                                 std::uint8_t scanCode, std::int32_t isExtended,
                                 std::int32_t isWithAlt, std::int32_t wasDownBefore,
                                 std::int32_t isUpNow);
using NativeHash = std::uint64_t;
using Hash = std::uint32_t;

}  // namespace ostrelle

extern "C" {
void scriptRegister(ostrelle::HostModule module, ostrelle::ScriptEntry entry);
void scriptUnregister(ostrelle::HostModule module);
void scriptWait(std::uint32_t waitTime);
void keyboardHandlerRegister(ostrelle::KeyboardHandler handler);
void keyboardHandlerUnregister(ostrelle::KeyboardHandler handler);
void nativeInit(std::uint64_t hash);
void nativePush64(std::uint64_t value);
std::uint64_t* nativeCall();
}

namespace ostrelle {

// Argument encodings: 32-bit values are zero-extended, floats travel as their
// bit pattern in the low half, strings and out-cells as addresses.
inline std::uint64_t NativeArg(std::uint32_t value) {
    return value;
}
inline std::uint64_t NativeArg(std::int32_t value) {
    return static_cast<std::uint32_t>(value);
}
inline std::uint64_t NativeArg(bool value) {
    return value ? 1u : 0u;
}
inline std::uint64_t NativeArg(float value) {
    return std::bit_cast<std::uint32_t>(value);
}
inline std::uint64_t NativeArg(const char* text) {
    return reinterpret_cast<std::uintptr_t>(text);
}
inline std::uint64_t NativeArg(std::uint64_t* cell) {
    return reinterpret_cast<std::uintptr_t>(cell);
}

// Calls a native and returns the low 32 bits of its result slot.
template <typename... Args>
std::uint32_t InvokeNative(NativeHash hash, Args... args) {
    nativeInit(hash);
    (nativePush64(NativeArg(args)), ...);
    return static_cast<std::uint32_t>(*nativeCall());
}

template <typename... Args>
float InvokeNativeFloat(NativeHash hash, Args... args) {
    return std::bit_cast<float>(InvokeNative(hash, args...));
}

}  // namespace ostrelle

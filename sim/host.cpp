/*
 * Simulates the host the module calls into. Registrations, waits and native calls become Events
 * while recording is on, and each native is answered from the Game state. A native call takes
 * three steps: NativeInit names the native and clears the count, NativePush adds arguments, and
 * NativeCall answers and returns the one result slot, which the next call overwrites. Names hashed
 * through NameHash are remembered so that later InjectControl events can show the control's name.
 * TheHost returns the one static instance, and Reset gives it a fresh game with recording on.
 */
#include "sim/host.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "sim/game_natives.h"

namespace sim {

// Describe uses this to label events, and prints "native" where this returns nullptr.
const char* native::Label(std::uint64_t hash) {
    switch (hash) {
        case PlayerPed:
            return "PlayerPed";
        case HeldWeapon:
            return "HeldWeapon";
        case NameHash:
            return "NameHash";
        case PedWeaponQuery:
            return "PedWeaponQuery";
        case WeaponTestA:
            return "WeaponTestA";
        case WeaponTestB:
            return "WeaponTestB";
        case PedArmingTest:
            return "PedArmingTest";
        case ControlTest:
            return "ControlTest";
        case PedHorseTest:
            return "PedHorseTest";
        case PedPlainTest:
            return "PedPlainTest";
        case ThresholdQuery:
            return "ThresholdQuery";
        case InjectControl:
            return "InjectControl";
        default:
            return nullptr;
    }
}

// Only one script is held, so a second registration replaces the first.
void Host::ScriptRegister(ostrelle::HostModule registeredModule, ostrelle::ScriptEntry entry) {
    module = registeredModule;
    script = entry;
    Record({.kind = EventKind::ScriptRegister});
}

void Host::ScriptUnregister(ostrelle::HostModule registeredModule) {
    // Only the registered module clears the script, but the unregister is recorded either way.
    if (registeredModule == module) {
        script = nullptr;
    }
    Record({.kind = EventKind::ScriptUnregister});
}

void Host::KeyboardRegister(ostrelle::KeyboardHandler handler) {
    keyboard = handler;
    Record({.kind = EventKind::KeyboardRegister});
}

void Host::KeyboardUnregister(ostrelle::KeyboardHandler handler) {
    if (handler == keyboard) {
        keyboard = nullptr;
    }
    Record({.kind = EventKind::KeyboardUnregister});
}

// Records first, then hands over to the context when one is set. Without a context it returns
// straight away.
void Host::Wait(std::uint32_t waitTime) {
    if (recording) {
        Record({.kind = EventKind::Wait, .args = {waitTime}});
    }
    if (context != nullptr) {
        context->Yield();
    }
}

void Host::NativeInit(std::uint64_t hash) {
    pendingNative_ = hash;
    argCount_ = 0;
}

// Arguments past the capacity of args_ are counted but not stored, so argCount_ may exceed what is
// held. Every reader clamps it with std::min or an index check.
void Host::NativePush(std::uint64_t value) {
    if (argCount_ < args_.size()) {
        args_[argCount_] = value;
    }
    ++argCount_;
}

std::uint64_t* Host::NativeCall() {
    const std::uint32_t result = Answer();
    // The upper half is left dirty: callers must read only the low 32 bits.
    resultSlot_ = 0xA5A5A5A500000000ull | result;
    if (recording) {
        Event event{.kind = EventKind::Native, .native = pendingNative_, .result = result};
        // Copies only the stored arguments, clamped to the array size when more were pushed.
        event.args.assign(args_.begin(), args_.begin() + std::min(argCount_, args_.size()));
        if (pendingNative_ == native::NameHash && argCount_ >= 1) {
            // Argument 0 is read as a C string. try_emplace keeps the first name seen for a hash,
            // so a later name that collides does not replace it.
            event.text = reinterpret_cast<const char*>(args_[0]);
            hashedNames_.try_emplace(result, event.text);
        } else if (pendingNative_ == native::InjectControl && argCount_ >= 2) {
            // Argument 1 is looked up as a hash from an earlier NameHash call; a hash never named
            // is shown as "?".
            auto name = hashedNames_.find(static_cast<std::uint32_t>(args_[1]));
            event.text = name == hashedNames_.end() ? "?" : name->second;
        }
        Record(std::move(event));
    }
    return &resultSlot_;
}

std::uint32_t Host::Answer() {
    // Missing arguments read as 0, so a call with too few arguments sees null pointers and slot 0.
    auto arg = [this](std::size_t index) { return index < argCount_ ? args_[index] : 0; };
    auto truth = [](bool value) { return value ? 1u : 0u; };
    switch (pendingNative_) {
        case native::PlayerPed:
            return game.playerPed;
        case native::HeldWeapon: {
            // Argument 3 picks the slot, and any slot other than 0 or 1 gives weapon 0. Argument
            // 1, when non-null, is the caller's cell and receives all 4 bytes.
            const std::uint64_t slot = arg(3);
            const std::uint32_t weapon = slot < 2 ? game.slotWeapon[slot] : 0;
            // The game writes a 32-bit hash into the caller's cell.
            if (auto* cell = reinterpret_cast<unsigned char*>(arg(1))) {
                std::memcpy(cell, &weapon, sizeof weapon);
            }
            return 1;
        }
        case native::NameHash: {
            const char* name = reinterpret_cast<const char*>(arg(0));
            return name == nullptr ? 0 : Joaat(name);
        }
        case native::PedWeaponQuery:
            return game.pedWeapon;
        case native::WeaponTestA:
            return truth(game.TraitsOf(static_cast<std::uint32_t>(arg(0))).testA);
        case native::WeaponTestB:
            return truth(game.TraitsOf(static_cast<std::uint32_t>(arg(0))).testB);
        case native::PedArmingTest:
            return truth(game.arming);
        case native::ControlTest:
            return truth(game.ControlActive(static_cast<std::uint32_t>(arg(1))));
        case native::PedHorseTest:
            return truth(game.onHorse);
        case native::PedPlainTest:
            return truth(game.plain);
        case native::ThresholdQuery:
            // The float's bits are returned unchanged, so 2.0f gives 0x40000000.
            return std::bit_cast<std::uint32_t>(game.threshold);
        default:
            return 0;
    }
}

void Host::SendKey(std::uint32_t keyCode, bool wasDownBefore, bool isUpNow) {
    if (keyboard != nullptr) {
        // Only the key code and the two flags vary, passed as 0 or 1; the other arguments are
        // fixed.
        keyboard(keyCode, 1, 0, 0, 0, wasDownBefore ? 1 : 0, isUpNow ? 1 : 0);
    }
}

void Host::Record(Event event) {
    if (recording) {
        events.push_back(std::move(event));
    }
}

// pendingNative_, argCount_, resultSlot_ and context are left untouched, so a native call begun
// before Reset keeps its state.
void Host::Reset() {
    game = Game{};
    recording = true;
    events.clear();
    module = nullptr;
    script = nullptr;
    keyboard = nullptr;
    hashedNames_.clear();
}

// Lists, in call order, the name recorded for each InjectControl call, with "?" where it was
// unknown.
std::vector<std::string> Host::Injections() const {
    std::vector<std::string> injected;
    for (const Event& event : events) {
        if (event.kind == EventKind::Native && event.native == native::InjectControl) {
            injected.push_back(event.text);
        }
    }
    return injected;
}

// Built on first use and shared by every caller.
Host& TheHost() {
    static Host host;
    return host;
}

std::string Describe(const Event& event) {
    switch (event.kind) {
        case EventKind::ScriptRegister:
            return "scriptRegister";
        case EventKind::ScriptUnregister:
            return "scriptUnregister";
        case EventKind::KeyboardRegister:
            return "keyboardHandlerRegister";
        case EventKind::KeyboardUnregister:
            return "keyboardHandlerUnregister";
        case EventKind::Wait:
            // Every Wait event is recorded with one argument, so at(0) finds it.
            return "scriptWait(" + std::to_string(event.args.at(0)) + ")";
        case EventKind::Native:
            break;
    }
    const char* label = native::Label(event.native);
    // 32 bytes hold ", 0x" with 16 hex digits, or " -> 0x" with 8, plus the terminator.
    char buffer[32];
    std::string line = label != nullptr ? label : "native";
    line += '(';
    for (std::size_t i = 0; i < event.args.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "%s0x%llX", i == 0 ? "" : ", ",
                      static_cast<unsigned long long>(event.args[i]));
        line += buffer;
    }
    line += ')';
    if (!event.text.empty()) {
        line += " \"" + event.text + '"';
    }
    std::snprintf(buffer, sizeof buffer, " -> 0x%X", event.result);
    return line + buffer;
}

}  // namespace sim

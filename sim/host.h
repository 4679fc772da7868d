// The simulated host: the eight host operations over a scriptable game, with
// every call recorded in order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/host_api.h"
#include "sim/game.h"

namespace sim {

enum class EventKind : std::uint8_t {
    ScriptRegister,
    ScriptUnregister,
    KeyboardRegister,
    KeyboardUnregister,
    Wait,
    Native,
};

struct Event {
    EventKind kind = EventKind::Native;
    std::uint64_t native = 0;           // the native's hash, for Native events
    std::vector<std::uint64_t> args{};  // pushed values, in push order
    std::string text{};                 // the name hashed, or the control injected
    std::uint32_t result = 0;           // low half of the result slot

    bool operator==(const Event&) const = default;
};

// The script context a host resumes once per frame; scriptWait hands control to it.
class ScriptContext {
  public:
    virtual ~ScriptContext() = default;
    virtual void Yield() = 0;
};

class Host {
  public:
    Game game;
    bool recording = true;
    std::vector<Event> events;

    ostrelle::HostModule module = nullptr;
    ostrelle::ScriptEntry script = nullptr;
    ostrelle::KeyboardHandler keyboard = nullptr;
    ScriptContext* context = nullptr;

    void ScriptRegister(ostrelle::HostModule registeredModule, ostrelle::ScriptEntry entry);
    void ScriptUnregister(ostrelle::HostModule registeredModule);
    void KeyboardRegister(ostrelle::KeyboardHandler handler);
    void KeyboardUnregister(ostrelle::KeyboardHandler handler);
    void Wait(std::uint32_t waitTime);
    void NativeInit(std::uint64_t hash);
    void NativePush(std::uint64_t value);
    std::uint64_t* NativeCall();

    // Sends one keyboard message to the registered handler, if any.
    void SendKey(std::uint32_t keyCode, bool wasDownBefore, bool isUpNow);

    // Forgets registrations, events and game state.
    void Reset();

    // The controls injected in the recorded events, in order.
    std::vector<std::string> Injections() const;

  private:
    std::uint32_t Answer();
    void Record(Event event);

    std::uint64_t pendingNative_ = 0;
    std::array<std::uint64_t, 16> args_{};
    std::size_t argCount_ = 0;
    std::uint64_t resultSlot_ = 0;
    std::unordered_map<std::uint32_t, std::string> hashedNames_;
};

// The host that the module's imports reach in this process.
Host& TheHost();

// One line per event, for traces and test failure messages.
std::string Describe(const Event& event);

}  // namespace sim

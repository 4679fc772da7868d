// A scenario for `ostrelle sim`: what the game reports, which keys the player
// presses and how the configuration file changes, frame by frame. The format
// is described in docs/scenario.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ostrelle/common/result.h"

namespace ostrelle::tool {

// The game's answers that a scenario switches on and off.
enum class GameSwitch : std::uint8_t { Arming, Aim, Attack, Horse, Plain };

enum class KeyAction : std::uint8_t { Press, Repeat, Release };

// The weapon in attach slot 0 (right hand) or 1 (off hand).
struct HoldWeapon {
    int slot = 0;
    std::string weapon;
};

// The weapon the game reports for the player as a whole.
struct SetPedWeapon {
    std::string weapon;
};

struct SetSwitch {
    GameSwitch which = GameSwitch::Arming;
    bool on = false;
};

struct SetThreshold {
    float value = 0.0f;
    std::string text;  // as written, for the trace
};

// One of the two weapon tests the game answers per weapon.
struct SetTrait {
    std::string weapon;
    char test = 'a';  // 'a' or 'b'
    bool on = false;
};

struct KeyMessage {
    KeyAction action = KeyAction::Press;
    std::uint32_t keyCode = 0;
};

// Replaces the configuration file's content.
struct WriteIni {
    std::vector<std::string> lines;
    bool byteOrderMark = false;
    bool crlf = false;
};

struct RemoveIni {};

struct RunFrames {
    int count = 1;
    std::string label;
};

using Action = std::variant<HoldWeapon, SetPedWeapon, SetSwitch, SetThreshold, SetTrait, KeyMessage,
                            WriteIni, RemoveIni, RunFrames>;

struct Step {
    int line = 0;
    Action action;
};

struct Scenario {
    std::vector<Step> steps;
};

// A syntax error, with the 1-based line and column where it was found.
struct ScenarioError {
    int line = 0;
    int column = 0;
    std::string message;
};

// The scenario, or the first line that does not parse.
Result<Scenario, ScenarioError> ParseScenario(std::string_view text);

// The name a scenario uses for a key code: "End", "Numpad7", or the number.
std::string KeyName(std::uint32_t keyCode);

// The scenario's own word for a switch ("arming", "aim", ...).
const char* SwitchName(GameSwitch which);

}  // namespace ostrelle::tool

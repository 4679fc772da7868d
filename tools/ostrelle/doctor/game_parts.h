// The parts a working install needs in the game folder, in the order the
// doctor examines and reports them.
#pragma once

#include <cstdint>
#include <vector>

#include "config/configuration.h"
#include "ostrelle/discovery/game_discovery.h"

namespace ostrelle::tool {

inline constexpr char kHostLogFile[] = "ScriptHookRDR2.log";
inline constexpr char kModuleFile[] = "Ostrelle.asi";

// Also each part's index in GameParts() and in the report.
enum class Role : std::uint8_t { Game, Host, Loader, Module, Configuration };

struct GamePart {
    Role role;
    const char* part;                // the stable name tools see
    const char* label;               // what the report calls it
    std::vector<const char*> names;  // the loader has two; the first is the usual one
    bool isImage;                    // a program or library, with a file version
    bool mayBeOneDown;               // players unpack it into a folder of its own
    const char* fixWhenMissing;
    const char* fixWhenDamaged;
};

const std::vector<GamePart>& GameParts();

}  // namespace ostrelle::tool

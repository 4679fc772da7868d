// The module releases the install tests put in a package and a game folder;
// shared, as the tests on every platform and on Windows alone build into one
// program.
#pragma once

#include <string>

#include "tools/ostrelle/support/game_folder.h"

namespace tool_testing {

// The release being installed, and an older one already in the game folder.
inline const std::string kNewModule = OstrellePe({2, 3, 4, 0});
inline const std::string kOldModule = OstrellePe({2, 2, 0, 0});

}  // namespace tool_testing

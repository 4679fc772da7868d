// Replays a scenario through the module's own entry and script loop over the
// simulated host, with the configuration file held in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/sim/scenario.h"

namespace ostrelle::tool {

// What one frame did, as seen from outside the module.
struct FrameRecord {
    int number = 0;
    std::string label;
    std::vector<std::string> changes;  // scenario steps applied since the frame before
    bool startLoad = false;            // the script's first frame reads the file first
    bool reload = false;               // the reload chord was held at the head of the frame
    bool enabled = true;
    std::vector<std::string> weaponNames;
    bool armedBefore = false;
    bool armedAfter = false;
    std::vector<std::string> injected;
    std::string messages;  // what the module wrote to standard error
};

struct SimResult {
    std::vector<FrameRecord> frames;
};

// Runs the scenario with iniBytes as the module's Ostrelle.ini. The module's
// state, key table, clock and file system are its own while the run lasts and
// come back as they were when it ends, however it ends.
SimResult RunScenario(const Scenario& scenario, std::string_view iniBytes);

}  // namespace ostrelle::tool

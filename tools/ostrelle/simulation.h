// Replays a scenario through the module's own entry and script loop over the
// simulated host, in a temporary folder that holds a copy of the
// configuration file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "scenario.h"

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

// Runs the scenario on a copy of iniFile, which stays untouched. Throws
// std::runtime_error when the copy cannot be made or the module fails.
SimResult RunScenario(const Scenario& scenario, const std::filesystem::path& iniFile);

// The frame trace: one block per frame, the changes first, then what the
// module read, decided and injected.
std::string FormatTrace(const SimResult& result);

}  // namespace ostrelle::tool

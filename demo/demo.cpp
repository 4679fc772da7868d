// Drives the module through the simulated host for a short sequence of
// frames and prints what it did on each.
#include <cstdio>
#include <string>

#include "host/script_main.h"
#include "sim/host.h"
#include "sim/script_runner.h"
#include "state/mod_state.h"

namespace {

// One frame's setup: the weapons in hands 0 and 1, the host's arming flag and whether INPUT_AIM is
// held; what is the printed label.
struct Step {
    const char* what;
    const char* right;
    const char* left;
    bool arming;
    bool aim;
};

// The steps run in this order, one frame each, so a release step follows the aim it ends.
constexpr Step kSteps[] = {
    {"holding a listed rifle", "WEAPON_RIFLE_BOLTACTION", "WEAPON_UNARMED", false, false},
    {"aiming the listed rifle", "WEAPON_RIFLE_BOLTACTION", "WEAPON_UNARMED", true, true},
    {"still aiming", "WEAPON_RIFLE_BOLTACTION", "WEAPON_UNARMED", true, true},
    {"aim released", "WEAPON_RIFLE_BOLTACTION", "WEAPON_UNARMED", false, false},
    {"aiming an unlisted revolver", "WEAPON_REVOLVER_DOUBLEACTION", "WEAPON_UNARMED", true, true},
    {"aim released", "WEAPON_REVOLVER_DOUBLEACTION", "WEAPON_UNARMED", false, false},
    {"aiming the rifle, pistol in the off hand", "WEAPON_RIFLE_BOLTACTION",
     "WEAPON_PISTOL_VOLCANIC", true, true},
    {"aim released, pistol in the off hand", "WEAPON_RIFLE_BOLTACTION", "WEAPON_PISTOL_VOLCANIC",
     false, false},
};

}  // namespace

int main() {
    sim::Host& host = sim::TheHost();
    // Gives the off-hand pistol its traits in the simulated game before any frame runs.
    host.game.traits[sim::Joaat("WEAPON_PISTOL_VOLCANIC")] = {.testA = true, .testB = false};
    // The weapon list is set directly, not read from a file, before the module is attached.
    ostrelle::ModState.weaponNames = {"WEAPON_RIFLE_BOLTACTION"};
    std::printf("weapon list: WEAPON_RIFLE_BOLTACTION\n\n");

    // The module is attached before the runner exists and detached only after the runner stops.
    ostrelle::ModuleEntry(nullptr, ostrelle::kProcessAttach);
    sim::ScriptRunner runner(host);
    int frame = 0;
    for (const Step& step : kSteps) {
        host.game.Hold(0, step.right);
        host.game.Hold(1, step.left);
        host.game.arming = step.arming;
        host.game.SetControl("INPUT_AIM", step.aim);
        host.events.clear();
        runner.RunFrame();

        std::string injected;
        for (const std::string& control : host.Injections()) {
            // Joins this frame's injected controls with ", "; none prints as "-".
            injected += (injected.empty() ? "" : ", ") + control;
        }
        // armed shows ModState.cockPending as it stands after the frame.
        std::printf("frame %d  %-42s armed=%-3s injected: %s\n", ++frame, step.what,
                    ostrelle::ModState.cockPending ? "yes" : "no",
                    injected.empty() ? "-" : injected.c_str());
    }
    runner.Stop();
    ostrelle::ModuleEntry(nullptr, ostrelle::kProcessDetach);
    return 0;
}

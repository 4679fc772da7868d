/*
 * Registers the script loop and keyboard handler on load and removes them on unload. The loop
 * loads the configuration, then each frame reloads it while the chord is held, updates cocking and
 * yields.
 */
#include "host/script_main.h"

#include "cocking/cocking.h"
#include "config/configuration.h"
#include "host/keyboard.h"

namespace ostrelle {

int ModuleEntry(HostModule module, std::uint32_t reason) {
    if (reason == kProcessAttach) {
        scriptRegister(module, ScriptMain);
        keyboardHandlerRegister(OnKeyboardMessage);
    } else if (reason == kProcessDetach) {
        scriptUnregister(module);
        keyboardHandlerUnregister(OnKeyboardMessage);
    }
    return 1;
}

void ScriptMain() {
    LoadConfiguration();
    for (;;) {
        if (IsReloadChordHeld()) {
            LoadConfiguration();
        }
        UpdateCocking();
        scriptWait(0);
    }
}

}  // namespace ostrelle

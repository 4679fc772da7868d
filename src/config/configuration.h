// Loading Ostrelle.ini into the module's state.
#pragma once

namespace ostrelle {

// Replaces ModState.weaponNames with the file's weapon list and sets
// ModState.enabled from its master switch. Runs in the script context.
void LoadConfiguration();

}  // namespace ostrelle

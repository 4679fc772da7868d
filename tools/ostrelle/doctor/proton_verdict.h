// Under Proton, Steam's wine loads its own dinput8.dll or version.dll rather
// than the ASI loader in the game folder unless something says otherwise:
// what ran, the launch options, the prefix's registry, or the build.
#pragma once

#include "ostrelle/discovery/steam_launch.h"
#include "ostrelle/doctor/doctor.h"
#include "ostrelle/doctor/proton_prefix.h"

namespace ostrelle::tool {

// Sets report.proton, and warns when no launch options let wine load the
// ASI loader present (dinput8.dll when there is none yet); the parts must
// have been examined.
// prefix: what the game's wine prefix and Steam's config say.
void JudgeProton(DoctorReport& report, const SteamLaunch& steam, const ProtonPrefix& prefix);

}  // namespace ostrelle::tool

// Under Heroic, wine runs the game with the environment the game's settings
// in Heroic give: the doctor's advice for the ASI loader names that place.
#pragma once

#include "ostrelle/discovery/heroic_launch.h"
#include "ostrelle/doctor/doctor.h"

namespace ostrelle::tool {

// Sets report.proton (launcher "Heroic"), and warns when the game's settings
// do not make the ASI loader present (dinput8.dll when there is none yet)
// native first; the parts must have been examined.
void JudgeHeroic(DoctorReport& report, const HeroicLaunch& heroic);

}  // namespace ostrelle::tool

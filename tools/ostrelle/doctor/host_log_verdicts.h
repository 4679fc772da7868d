// What the doctor concludes from the host's log of the last game start, or
// from its absence: whether that start loaded and started the module.
#pragma once

#include "ostrelle/doctor/doctor.h"

namespace ostrelle::tool {

// Adds the warnings and notes that report.hostLog, or its absence, gives;
// the parts must have been examined, and Proton judged when it runs the game.
void JudgeHostLog(DoctorReport& report);

}  // namespace ostrelle::tool

// A game newer than the version its host declares, before the game starts:
// a note only, since such a host often runs on a newer game.
#pragma once

#include "ostrelle/doctor/doctor.h"

namespace ostrelle::tool {

// A note when RDR2.exe is newer than the game version the host declares (its
// library's version, else its log's header); not for Script Hook RDR2 V2,
// which numbers its own releases.
void JudgeGameVersion(DoctorReport& report);

}  // namespace ostrelle::tool

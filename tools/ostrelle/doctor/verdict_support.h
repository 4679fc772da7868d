// What the doctor's verdicts share: the parts they weigh, how they add a
// warning or a note, and how they name the files in place.
#pragma once

#include <string>

#include "ostrelle/doctor/doctor.h"
#include "ostrelle/doctor/game_parts.h"

namespace ostrelle::tool {

const PartReport& PartOf(const DoctorReport& report, Role role);

void AddWarning(DoctorReport& report, std::string part, DoctorCode code, std::string message,
                std::string fix);

void AddNote(DoctorReport& report, std::string part, DoctorCode code, std::string message,
             std::string fix);

// "version 1.0.1491.50", or why a part gives none.
std::string VersionText(const PartReport& part);

// The module's own name, "Ostrelle.asi".
const char* ModuleFileName();

// Which host wrote the log, as a player knows it.
std::string HostName(const HostLog& log);

// The loader's name in the folder; dinput8.dll when there is none.
std::string LoaderFile(const DoctorReport& report);

}  // namespace ostrelle::tool

// What the host's log reports of failures in the last game start: missing
// natives, the host's own failures, and scripts' exceptions.
#pragma once

#include <cstdint>
#include <string>

#include "ostrelle/doctor/doctor.h"

namespace ostrelle::tool {

// "0xA1253A3C870B6843": as the host's log writes a native's hash.
std::string NativeText(std::uint64_t hash);

// Each missing native once; every other failure, and a last failing line that
// no missing native explains, under the one "host-failed" warning.
void JudgeFailures(DoctorReport& report, const HostLog& log);

// Ostrelle's own exception is a fault of ours; another script's is that
// script's, and only worth a note.
void JudgeExceptions(DoctorReport& report, const HostLog& log);

}  // namespace ostrelle::tool

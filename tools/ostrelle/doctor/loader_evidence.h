// What shows that the ASI loader in the game folder ran when the game last
// started, whatever wine was told: Proton's and Heroic's verdicts weigh it
// first.
#pragma once

#include <string>

#include "ostrelle/doctor/doctor.h"

namespace ostrelle::tool {

// Whether the host's log shows that the loader in the game folder ran when
// the game last started: the host registered or ran scripts, and the loader
// file has not changed since.
bool LogShowsLoaderRan(const DoctorReport& report);

// Whether the ASI loader's own log shows it ran: only the loader in the game
// folder writes it, so one newer than that loader shows wine loaded it.
bool LoaderLogShowsLoaderRan(const DoctorReport& report);

// "host-log" or "loader-log" when that log shows the loader ran, the host's
// first; empty when neither does.
std::string WhatShowsLoaderRan(const DoctorReport& report);

}  // namespace ostrelle::tool

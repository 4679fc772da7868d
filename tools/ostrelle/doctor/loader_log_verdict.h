// What the ASI loader's own log says of the module, where the host's log does
// not say it started.
#pragma once

#include "ostrelle/doctor/doctor.h"

namespace ostrelle::tool {

// The loader's log, when it is of a start since Ostrelle.asi and the loader
// were put in place; only then does it tell of this module.
const LoaderLog* FreshLoaderLog(const DoctorReport& report);

// Warns of what the loader's log shows: the host skipped the module the
// loader loaded, the loader could not load it, or never found it.
void JudgeByLoaderLog(DoctorReport& report, const LoaderLog& log);

}  // namespace ostrelle::tool

// The frame trace of `ostrelle sim`.
#pragma once

#include <string>

#include "ostrelle/sim/simulation.h"

namespace ostrelle::tool {

// The frame trace: one block per frame, the changes first, then what the
// module read, decided and injected.
std::string FormatTrace(const SimResult& result);

}  // namespace ostrelle::tool

// Outputs recorded in the checkout that tests compare against.
// scripts/update_golden.sh sets OSTRELLE_UPDATE_GOLDEN to rewrite them all
// from the current build; a case that rewrote its recording compared nothing,
// so it reports itself as skipped, not as passed.
#pragma once

#include <cstdlib>

namespace testing_support {

inline bool RewritingRecordings() {
    return std::getenv("OSTRELLE_UPDATE_GOLDEN") != nullptr;
}

}  // namespace testing_support

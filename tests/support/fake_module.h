// The module handle the tests hand to the entry point in place of the one
// the loader would give.
#pragma once

#include <cstdint>

#include "host/host_api.h"

namespace testing_support {

inline ostrelle::HostModule FakeModule() {
    return reinterpret_cast<ostrelle::HostModule>(static_cast<std::uintptr_t>(0x180000000));
}

}  // namespace testing_support

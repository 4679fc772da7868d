// The millisecond clock that stamps key messages.
#pragma once

#include <cstdint>

namespace ostrelle {

using TickSource = std::uint64_t (*)();

// Milliseconds since the system started (GetTickCount64 on Windows, the
// monotonic clock elsewhere).
std::uint64_t SystemTickCount();

}  // namespace ostrelle

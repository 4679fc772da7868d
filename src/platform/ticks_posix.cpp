/*
 * Returns milliseconds from std::chrono::steady_clock, counted from its epoch, as the POSIX tick
 * source.
 */
#include <chrono>

#include "platform/ticks.h"

namespace ostrelle {

std::uint64_t SystemTickCount() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

}  // namespace ostrelle

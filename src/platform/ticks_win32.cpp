/*
 * Returns GetTickCount64's count as the Windows tick source.
 */
#include <windows.h>

#include "platform/ticks.h"

namespace ostrelle {

std::uint64_t SystemTickCount() {
    return GetTickCount64();
}

}  // namespace ostrelle

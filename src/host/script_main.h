// The module's entry points: the library notification and the script loop.
#pragma once

#include <cstdint>

#include "host/host_api.h"

namespace ostrelle {

inline constexpr std::uint32_t kProcessDetach = 0;
inline constexpr std::uint32_t kProcessAttach = 1;

// Handles the library's load and unload notifications; always returns 1.
int ModuleEntry(HostModule module, std::uint32_t reason);

// The script entry handed to the host; runs one frame per loop and never returns.
void ScriptMain();

}  // namespace ostrelle

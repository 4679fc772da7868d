// Keyboard messages forwarded by the host.
#pragma once

#include <cstdint>

namespace ostrelle {

void OnKeyboardMessage(std::uint32_t keyCode, std::uint16_t repeats, std::uint8_t scanCode,
                       std::int32_t isExtended, std::int32_t isWithAlt, std::int32_t wasDownBefore,
                       std::int32_t isUpNow);

}  // namespace ostrelle

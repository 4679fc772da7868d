#include "host/keyboard.h"

namespace ostrelle {

void OnKeyboardMessage(std::uint32_t, std::uint16_t, std::uint8_t, std::int32_t, std::int32_t,
                       std::int32_t, std::int32_t) {}

}  // namespace ostrelle

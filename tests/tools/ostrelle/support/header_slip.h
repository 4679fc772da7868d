// A file whose one finding is the weapons section header's spelling, and the
// file check --fix makes of it, with LF and with CR LF line ends.
#pragma once

namespace tool_testing {

inline constexpr char kSlip[] = "[weapons]\nList=\nWEAPON_RIFLE_VARMINT\n";
inline constexpr char kFixed[] = "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n";
inline constexpr char kSlipCrlf[] = "[weapons]\r\nList=\r\nWEAPON_RIFLE_VARMINT\r\n";
inline constexpr char kFixedCrlf[] = "[Weapons]\r\nList=\r\nWEAPON_RIFLE_VARMINT\r\n";

}  // namespace tool_testing

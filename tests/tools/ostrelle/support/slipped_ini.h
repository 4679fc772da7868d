// An Ostrelle.ini with the slips players make, and what the fix makes of it,
// for the fix's tests on the library and through the command line.
#pragma once

namespace tool_testing {

inline constexpr char kSlips[] =
    "\xEF\xBB\xBF"
    "ENABLED=0 ; off for now\r\n"
    "[weapons] ; my guns\r\n"
    "list= WEAPON_REPEATER_CARBINE\r\n"
    "WEAPON_RIFLE_BOLTACTION\r\n"
    "weapon_repeater_carbine\r\n";

inline constexpr char kSlipsFixed[] =
    "\xEF\xBB\xBF"
    "[General]\r\n"
    "; off for now\r\n"
    "ENABLED=0\r\n"
    "; my guns\r\n"
    "[Weapons]\r\n"
    "List=\r\n"
    "WEAPON_REPEATER_CARBINE\r\n"
    "WEAPON_RIFLE_BOLTACTION\r\n";

}  // namespace tool_testing

// The weapon list and the master switch of Ostrelle.ini changed as a player
// ticks them, on the file's own lines: every other line, line end, comment
// and byte order mark stays byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/common/result.h"

namespace ostrelle::tool {

// What the module is to read after the edit.
enum class Switch : std::uint8_t { Off, On };

struct WeaponChoice {
    // Each name the file lists stays where this holds it, byte for byte, and
    // goes where it does not; a name here that the file does not list is
    // added at the list's end, in this order.
    std::vector<std::string> ticked;
    Switch enabled = Switch::On;
};

struct EditedText {
    std::string bytes;
    // For each line of bytes, split at LF: the line of the input (from 1) it
    // may be a copy of, or 0 for a new one, as UnifiedDiff takes them.
    std::vector<std::size_t> origins;
};

// The names the module's list reader returns after the edit: the file's
// names that choice ticks, in their order, then the ticked names the file
// did not list.
std::vector<std::string> ListAfterEdit(const std::vector<std::string>& listed,
                                       const WeaponChoice& choice);

// The bytes with choice made: names taken out of the list or added at its
// end, the switch's value written. Where the file has no list, or no switch
// to turn off, they are added at its end under their sections. The result is
// read back with the module's readers; an error says why when the file
// cannot be edited so that they read what choice says.
Result<EditedText> EditWeaponSettings(std::string_view bytes, const WeaponChoice& choice);

}  // namespace ostrelle::tool

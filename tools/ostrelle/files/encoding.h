// Telling a file saved as UTF-16 from the byte text the module reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrelle::tool {

enum class Utf16Form : std::uint8_t { None, LittleEndian, BigEndian };

struct Utf16Guess {
    Utf16Form form = Utf16Form::None;
    bool byteOrderMark = false;
};

// UTF-16 by its byte order mark, or, without one, by the NUL byte that
// UTF-16 puts beside each ASCII character.
Utf16Guess GuessUtf16(std::string_view bytes);

// UTF-16 bytes in the given form as UTF-8, a byte order mark included as
// U+FEFF. Half of a surrogate pair, and an odd last byte, become U+FFFD; form
// None gives the bytes as they are.
std::string Utf16ToUtf8(std::string_view bytes, Utf16Form form);

// "UTF-16 LE (Notepad's "Unicode")" and the like.
std::string Utf16Name(const Utf16Guess& guess);

}  // namespace ostrelle::tool

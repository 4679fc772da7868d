/*
 * Decides whether a file's bytes are UTF-16 and turns such bytes into UTF-8. GuessUtf16 reads a
 * byte order mark or, lacking one, counts NUL positions in up to 256 byte pairs. The form it
 * guesses feeds Utf16ToUtf8, which decodes 16-bit units in that byte order and writes each code
 * point through AppendUtf8, and Utf16Name, which words the same guess for a message.
 */
#include "ostrelle/files/encoding.h"

#include <algorithm>

namespace ostrelle::tool {
namespace {

// Enough of a file to tell, and little enough to stay quick.
constexpr std::size_t kPairsLooked = 256;

// Written for each unpaired surrogate and for an odd trailing byte, so a broken file still
// converts with each bad spot marked.
constexpr char32_t kReplacement = 0xFFFD;

// Encodes one code point in one to four bytes chosen by its range: U+00E9 takes the second branch
// and gives 0xC3 0xA9. Callers pass at most U+10FFFF, the largest value a surrogate pair can
// decode to.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

}  // namespace

std::string Utf16ToUtf8(std::string_view bytes, Utf16Form form) {
    if (form == Utf16Form::None) {
        return std::string(bytes);
    }
    const bool little = form == Utf16Form::LittleEndian;
    const auto unit = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        return static_cast<char32_t>(little ? first | second << 8 : first << 8 | second);
    };
    const std::size_t units = bytes.size() / 2;
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t c = unit(i);
        // A high half followed by a low half is one code point: 0xD83D then 0xDE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600, and both units are consumed.
        if (IsHighSurrogate(c) && i + 1 < units && IsLowSurrogate(unit(i + 1))) {
            AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, IsHighSurrogate(c) || IsLowSurrogate(c) ? kReplacement : c);
        }
    }
    // The division into units drops a last odd byte, so it is reported here, after all whole
    // units.
    if (bytes.size() % 2 != 0) {
        AppendUtf8(out, kReplacement);
    }
    return out;
}

Utf16Guess GuessUtf16(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) {
        return {Utf16Form::LittleEndian, true};
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return {Utf16Form::BigEndian, true};
    }
    // A configuration file is almost all ASCII: as UTF-16, three pairs in
    // four or more hold one NUL and one other byte, always in the same order.
    // A text with a stray NUL, or a file of zeros, has nothing like it.
    const std::size_t pairs = std::min(bytes.size() / 2, kPairsLooked);
    std::size_t nulSecond = 0;
    std::size_t nulFirst = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        const bool first = bytes[2 * i] == '\0';
        const bool second = bytes[2 * i + 1] == '\0';
        nulSecond += !first && second ? 1 : 0;
        nulFirst += first && !second ? 1 : 0;
    }
    // At least three pairs in four must match: the five pairs of a\0b\0c\0d\0e\0 give nulSecond 5,
    // and 20 >= 15 picks little endian. The two counts come from different pairs, so both cannot
    // pass at once. Input under two bytes has no pairs and gives None.
    if (pairs > 0 && nulSecond * 4 >= pairs * 3) {
        return {Utf16Form::LittleEndian, false};
    }
    if (pairs > 0 && nulFirst * 4 >= pairs * 3) {
        return {Utf16Form::BigEndian, false};
    }
    return {};
}

std::string Utf16Name(const Utf16Guess& guess) {
    const bool little = guess.form == Utf16Form::LittleEndian;
    std::string name = little ? "UTF-16 LE (Notepad's \"Unicode\")"
                              : "UTF-16 BE (Notepad's \"Unicode big endian\")";
    return name + (guess.byteOrderMark ? "" : ", without a byte order mark");
}

}  // namespace ostrelle::tool

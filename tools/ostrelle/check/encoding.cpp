#include "ostrelle/check/encoding.h"

#include <algorithm>

namespace ostrelle::tool {
namespace {

// Enough of a file to tell, and little enough to stay quick.
constexpr std::size_t kPairsLooked = 256;

}  // namespace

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

/*
 * Turns bytes from a configuration file into text for a terminal or JSON. Escaped writes control
 * bytes as escapes, and Shown cuts a piece longer than kShownBytes where ShownLength says, adding
 * the full length through Grouped; Printable, Quoted and DisplayName choose between the bare and
 * quoted forms. Utf8SequenceLength, driven by kUtf8Leads, is the one UTF-8 check that ShownLength
 * and IsUtf8 use. The rest fold ASCII case, compare names and take lines, fields and blanks off
 * string_views without copying.
 */
#include "ostrelle/common/text.h"

#include <algorithm>
#include <cstdio>

namespace ostrelle::tool {
namespace {

// Bytes 0x00 to 0x1F and DEL count as control; bytes from 0x80 up pass through, so UTF-8 names
// stay readable.
bool IsControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// Eight bytes hold the longest result, "\xNN", plus its terminator.
std::string Hex(const char* format, unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string Escape(unsigned char byte) {
    switch (byte) {
        case '\t':
            return "\\t";
        case '\r':
            return "\\r";
        case '\n':
            return "\\n";
        default:
            return Hex("\\x%02X", byte);
    }
}

// One row per range of lead bytes: a byte from first to last begins a sequence of length bytes.
struct Utf8Lead {
    unsigned char first;
    unsigned char last;
    std::size_t length;
    unsigned smallest;  // the least code point a sequence of this length may carry
    unsigned mask;      // the payload bits of the lead byte
};

constexpr Utf8Lead kUtf8Leads[] = {
    {0xC2, 0xDF, 2, 0x80, 0x1F},
    {0xE0, 0xEF, 3, 0x800, 0x0F},
    {0xF0, 0xF4, 4, 0x10000, 0x07},
};

// Inside quotes a quote or backslash gets a backslash before it; bare text escapes only control
// bytes.
std::string Escaped(std::string_view text, bool quoted) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (quoted && (c == '"' || c == '\\')) {
            out += '\\';
            out += c;
        } else {
            out += IsControl(byte) ? Escape(byte) : std::string(1, c);
        }
    }
    return out;
}

// Where the shown part of a long text ends: at kShownBytes, or before a
// valid UTF-8 character that would run past it. Bytes that are no part of
// one are cut anywhere, as they are shown one by one.
std::size_t ShownLength(std::string_view text) {
    // Walks back at most three bytes from the cut: an ASCII byte ends the search with nothing
    // split, a continuation byte keeps it going, and a lead byte decides. Example: a three-byte
    // character that starts at byte 198 has back 2 and length 3, so the cut moves to 198; an
    // invalid sequence has length 0 and the cut stays at 200.
    for (std::size_t back = 1; back < 4; ++back) {
        const auto byte = static_cast<unsigned char>(text[kShownBytes - back]);
        if (byte < 0x80) {
            break;
        }
        if ((byte & 0xC0u) != 0x80u) {
            const std::size_t length = Utf8SequenceLength(text.substr(kShownBytes - back));
            return length > back ? kShownBytes - back : kShownBytes;
        }
    }
    return kShownBytes;
}

// 104857607 as "104,857,607".
std::string Grouped(std::size_t number) {
    std::string digits = std::to_string(number);
    // Commas go in from the right, and inserting at a lower index never moves a position still to
    // come. For nine digits, at 9 inserts at 6, at 6 inserts at 3, and at 3 the loop stops, so no
    // comma leads.
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

// The one place that decides how much of a piece of the file a message shows.
std::string Shown(std::string_view text, bool quoted) {
    // Only pieces longer than kShownBytes are cut, and the number in the suffix counts the whole
    // piece, not the part shown.
    const bool cut = text.size() > kShownBytes;
    const std::string quote = quoted ? "\"" : "";
    std::string out = quote + Escaped(cut ? text.substr(0, ShownLength(text)) : text, quoted);
    if (!cut) {
        return out + quote;
    }
    return out + "..." + quote + " (" + Grouped(text.size()) + " bytes)";
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    // Tries each lead range in turn. A first byte outside every range (0x80 to 0xC1, or 0xF5 and
    // up), or a text shorter than the range needs, gives 0.
    for (const Utf8Lead& lead : kUtf8Leads) {
        if (byte(0) < lead.first || byte(0) > lead.last || text.size() < lead.length) {
            continue;
        }
        // Builds the code point from the lead's payload bits plus six bits from each continuation
        // byte; any byte not of the form 10xxxxxx gives 0. Example: C3 A9 gives 0x03 << 6 | 0x29 =
        // 0xE9, which is at least 0x80, so the length is 2.
        unsigned code = byte(0) & lead.mask;
        for (std::size_t at = 1; at < lead.length; ++at) {
            if ((byte(at) & 0xC0u) != 0x80u) {
                return 0;
            }
            code = (code << 6) | (byte(at) & 0x3Fu);
        }
        // Rejects overlong forms, values above 0x10FFFF and UTF-16 surrogates: E0 80 80 decodes to
        // 0, below 0x800, and ED A0 80 decodes to 0xD800, so both give 0.
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        return code < lead.smallest || code > 0x10FFFF || surrogate ? 0 : lead.length;
    }
    return 0;
}

char AsciiLowerByte(char c) {
    // The unsigned char cast keeps bytes from 0x80 up from going negative; AsciiLowerUnit leaves
    // them as they are.
    return static_cast<char>(AsciiLowerUnit(static_cast<unsigned char>(c)));
}

char AsciiUpperByte(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpperByte);
    return upper;
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLowerByte);
    return lower;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Sizes are compared first, so std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLowerByte(x) == AsciiLowerByte(y);
           });
}

bool LessIgnoringCase::operator()(std::string_view a, std::string_view b) const {
    // Folds to upper, where EqualsIgnoringCase folds to lower, so '_' (0x5F) sorts after every
    // letter. Texts that EqualsIgnoringCase finds equal are equivalent here too.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return AsciiUpperByte(x) < AsciiUpperByte(y);
    });
}

std::string Plural(std::size_t count, const char* one, const char* many) {
    // Only a count of exactly 1 takes the singular, so 0 reads "0 names".
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

std::string SectionHeader(std::string_view name) {
    // Appended, not "[" + name: GCC 12 at -O3 warns falsely of an overlap there.
    std::string header = "[";
    header += name;
    header += ']';
    return header;
}

std::string_view TakeLine(std::string_view& text) {
    // A last line without an LF runs to the end of text. On empty text, find gives npos and size()
    // - 1 wraps to the largest value; their minimum plus one wraps to 0, so an empty line comes
    // back.
    const std::size_t length = std::min(text.find('\n'), text.size() - 1) + 1;
    const std::string_view line = text.substr(0, length);
    text.remove_prefix(line.size());
    return line;
}

std::string_view TakeUntil(std::string_view& text, char separator) {
    // With no separator the whole text is taken and text is left empty; the min on remove_prefix
    // keeps it within the text.
    const std::size_t end = std::min(text.find(separator), text.size());
    const std::string_view taken = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    return taken;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    return text.starts_with(kMark) ? text.substr(kMark.size()) : text;
}

std::string_view TrimBlanks(std::string_view text) {
    // Only spaces and tabs are trimmed, not CR; text made only of blanks becomes empty.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Printable(std::string_view text) {
    return Shown(text, false);
}

std::string Quoted(std::string_view text) {
    return Shown(text, true);
}

std::string DisplayName(std::string_view name) {
    // A long name is always quoted, because the cut form carries its length after it. An empty
    // name shows as "", so it cannot vanish from a list.
    if (name.size() > kShownBytes) {
        return Quoted(name);
    }
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ' || c == ',' || c == '"' || IsControl(byte)) {
            return Quoted(name);
        }
    }
    return name.empty() ? Quoted(name) : std::string(name);
}

std::string PrintableWhole(std::string_view text) {
    // Nothing is cut and no quotes are added; only control bytes change.
    return Escaped(text, false);
}

bool IsUtf8(std::string_view text) {
    while (!text.empty()) {
        // An ASCII byte is taken alone, anything else as a whole sequence; one invalid byte makes
        // the answer false, and empty text is UTF-8.
        const std::size_t length =
            static_cast<unsigned char>(text.front()) < 0x80 ? 1 : Utf8SequenceLength(text);
        if (length == 0) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

std::string HexBytes(std::string_view bytes) {
    // Example: "A\n" gives "410A".
    std::string hex;
    for (const char c : bytes) {
        hex += Hex("%02X", static_cast<unsigned char>(c));
    }
    return hex;
}

}  // namespace ostrelle::tool

/*
 * Converts UTF-8 arriving in pieces to UTF-16. Convert decodes the held tail plus the new bytes,
 * checks each sequence against its lead byte's ranges, writes code points above U+FFFF as
 * surrogate pairs and keeps a sequence cut off at the end in held_ for the next call. Finish turns
 * any such tail into one U+FFFD and empties it, so calls go Convert any number of times, then
 * Finish.
 */
#include "ostrelle/platform/utf8_to_utf16.h"

namespace ostrelle::tool {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

struct Lead {
    std::size_t length;  // of the whole sequence; 0: no lead byte
    unsigned payload;    // the lead byte's bits of the code point
    unsigned char low;   // the range of the byte after the lead: it alone
    unsigned char high;  // rules out overlong forms, surrogates and > U+10FFFF
};

// Continuation bytes, C0, C1 and F5 to FF get length 0. E0 needs A0 to BF next, so the overlong E0
// 80 80 fails; ED stops at 9F, keeping out surrogates; F4 stops at 8F, capping at U+10FFFF.
Lead LeadOf(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {2, byte & 0x1Fu, 0x80, 0xBF};
    }
    if (byte >= 0xE0 && byte <= 0xEF) {
        return {3, byte & 0x0Fu, static_cast<unsigned char>(byte == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(byte == 0xED ? 0x9F : 0xBF)};
    }
    if (byte >= 0xF0 && byte <= 0xF4) {
        return {4, byte & 0x07u, static_cast<unsigned char>(byte == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(byte == 0xF4 ? 0x8F : 0xBF)};
    }
    return {0, 0, 0, 0};
}

void Append(std::u16string& out, unsigned code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
        return;
    }
    // U+1F600: 0xF600 after the subtraction, high half 0xD800 + 0x3D = 0xD83D, low half 0xDC00 +
    // 0x200 = 0xDE00.
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

}  // namespace

std::u16string Utf8ToUtf16::Convert(std::string_view bytes) {
    const std::string text = held_ + std::string(bytes);
    held_.clear();
    std::u16string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto first = static_cast<unsigned char>(text[at]);
        if (first < 0x80) {
            out += static_cast<char16_t>(first);
            ++at;
            continue;
        }
        const Lead lead = LeadOf(first);
        if (lead.length == 0) {
            out += kReplacement;
            ++at;
            continue;
        }
        unsigned code = lead.payload;
        std::size_t length = 1;
        // Stops at a byte outside its range or at the end of the text; only the second byte has
        // the lead's own range.
        for (; length < lead.length && at + length < text.size(); ++length) {
            const auto next = static_cast<unsigned char>(text[at + length]);
            const unsigned char low = length == 1 ? lead.low : 0x80;
            const unsigned char high = length == 1 ? lead.high : 0xBF;
            if (next < low || next > high) {
                break;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        if (length == lead.length) {
            Append(out, code);
        } else if (at + length == text.size()) {
            held_ = text.substr(at);
        } else {
            // A broken prefix gives one U+FFFD, and at moves past the prefix only, so the byte
            // that broke it is read again: E2 82 41 gives U+FFFD then 'A'.
            out += kReplacement;
        }
        at += length;
    }
    return out;
}

std::u16string Utf8ToUtf16::Finish() {
    const bool held = !held_.empty();
    held_.clear();
    return held ? std::u16string(1, kReplacement) : std::u16string();
}

}  // namespace ostrelle::tool

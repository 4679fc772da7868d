#include "ostrelle/files/log_text.h"

#include <algorithm>
#include <cstring>

#include "ostrelle/files/encoding.h"

namespace ostrelle::tool {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// The part of a large log before its tail is counted in pieces of this size,
// so that line numbers stay true without holding it.
constexpr std::size_t kCountChunk = 1024 * 1024;

std::uint16_t Unit(std::string_view bytes, std::size_t at, Utf16Form form) {
    const auto high = static_cast<unsigned char>(bytes[form == Utf16Form::BigEndian ? at : at + 1]);
    const auto low = static_cast<unsigned char>(bytes[form == Utf16Form::BigEndian ? at + 1 : at]);
    return static_cast<std::uint16_t>(high << 8 | low);
}

// The line ends before a tail, counted as Lines counts them, and the last
// character before it.
struct Counted {
    std::size_t ends = 0;
    char last = 0;
};

void Count(char now, Counted& counted) {
    counted.ends += now == '\r' || (now == '\n' && counted.last != '\r') ? 1 : 0;
    counted.last = now;
}

// Of text in bytes only the line ends are looked at, found by memchr, so
// that a log of a gigabyte is counted in moments: every CR, and every LF
// that no CR comes before.
void CountBytes(std::string_view bytes, Counted& counted) {
    if (bytes.empty()) {
        return;
    }
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    for (const char* at = begin; (at = static_cast<const char*>(std::memchr(
                                      at, '\r', static_cast<std::size_t>(end - at)))) != nullptr;
         ++at) {
        ++counted.ends;
    }
    for (const char* at = begin; (at = static_cast<const char*>(std::memchr(
                                      at, '\n', static_cast<std::size_t>(end - at)))) != nullptr;
         ++at) {
        const char before = at == begin ? counted.last : at[-1];
        counted.ends += before == '\r' ? 0 : 1;
    }
    const char last = bytes.back();
    counted.last = last == '\r' || last == '\n' ? last : 'x';
}

std::optional<Counted> CountLineEnds(FileAccess& files, const std::filesystem::path& file,
                                     std::uint64_t end, Utf16Form form) {
    Counted counted;
    const std::size_t unit = form == Utf16Form::None ? 1 : 2;
    for (std::uint64_t offset = 0; offset < end; offset += kCountChunk) {
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>(kCountChunk, end - offset));
        const std::optional<std::string> bytes = files.ReadRange(file, offset, length);
        if (!bytes || bytes->size() != length) {
            return std::nullopt;
        }
        if (unit == 1) {
            CountBytes(*bytes, counted);
            continue;
        }
        for (std::size_t at = 0; at + unit <= bytes->size(); at += unit) {
            const std::uint16_t c = Unit(*bytes, at, form);
            Count(c == '\r' || c == '\n' ? static_cast<char>(c) : 'x', counted);
        }
    }
    return counted;
}

}  // namespace

std::string LogText(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) {
        return std::string(bytes.substr(kUtf8Mark.size()));
    }
    const Utf16Guess guess = GuessUtf16(bytes);
    if (guess.form != Utf16Form::None) {
        return Utf16ToUtf8(bytes.substr(guess.byteOrderMark ? 2 : 0), guess.form);
    }
    return std::string(bytes);
}

std::optional<LogTail> ReadLogTail(FileAccess& files, const std::filesystem::path& file,
                                   std::uint64_t size, std::size_t limit) {
    if (size <= limit) {
        const std::optional<std::string> whole =
            files.ReadRange(file, 0, static_cast<std::size_t>(size));
        return whole ? std::optional<LogTail>(LogTail{LogText(*whole), 1}) : std::nullopt;
    }
    const std::optional<std::string> head = files.ReadRange(file, 0, 256);
    if (!head) {
        return std::nullopt;
    }
    const Utf16Form form = head->starts_with(kUtf8Mark) ? Utf16Form::None : GuessUtf16(*head).form;
    std::uint64_t offset = size - limit;
    offset += form == Utf16Form::None ? 0 : offset % 2;  // UTF-16 characters start at even offsets
    const std::optional<Counted> before = CountLineEnds(files, file, offset, form);
    const std::optional<std::string> bytes =
        files.ReadRange(file, offset, static_cast<std::size_t>(size - offset));
    if (!before || !bytes) {
        return std::nullopt;
    }
    LogTail tail{Utf16ToUtf8(*bytes, form), before->ends + 1};
    if (before->last == '\r' && tail.text.starts_with('\n')) {
        tail.text.erase(0, 1);  // the rest of a CR LF counted already
    } else if (before->last != '\r' && before->last != '\n') {
        // A line cut in two: its rest is left out.
        const std::size_t at = std::min(tail.text.find_first_of("\r\n"), tail.text.size());
        const std::size_t end = tail.text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
        tail.text.erase(0, std::min(at + end, tail.text.size()));
        ++tail.firstLine;
    }
    return tail;
}

}  // namespace ostrelle::tool

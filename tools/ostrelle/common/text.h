// Showing bytes from a configuration file on a terminal and in JSON.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrelle::tool {

// Of a longer piece of the file, a message shows only the first this many
// bytes and the piece's full length: a name of 100 MB is not printed whole.
inline constexpr std::size_t kShownBytes = 200;

// A piece of the file with control bytes written as escapes (\t, \r, \xNN),
// so that a stray tab or CR shows; other bytes stay as they are. Of a piece
// longer than kShownBytes only the first kShownBytes bytes show (fewer where
// that would cut a UTF-8 character in two), then "..." and the full length:
// WEAPON_AAA... (104,857,607 bytes).
std::string Printable(std::string_view text);

// A piece of the file between double quotes, with quotes, backslashes and
// control bytes escaped; a long one cut short as by Printable, inside the
// quotes, its length after them: "WEAPON_AAA..." (104,857,607 bytes).
std::string Quoted(std::string_view text);

// A weapon name as the trace and the report show it: bare when it is a plain
// word, quoted when blanks, commas or control bytes would otherwise hide, and
// when it is cut short, as its length brings blanks and commas.
std::string DisplayName(std::string_view name);

// The whole text, however long, with control bytes escaped as by Printable:
// for paths, and for messages whose pieces of the file are already cut short.
std::string PrintableWhole(std::string_view text);

// The length of the valid UTF-8 sequence of two to four bytes at the start of
// the text, or 0 when there is none there.
std::size_t Utf8SequenceLength(std::string_view text);

// The byte raised when it is a to z.
char AsciiUpperByte(char c);

// A code unit (a byte, or one of a UTF-16 or UTF-32 name) lowered when it is
// A to Z: the one case folding of the tool, which folds ASCII alone, as
// Windows' names and Steam's files are matched.
constexpr unsigned long AsciiLowerUnit(unsigned long unit) {
    return unit >= 'A' && unit <= 'Z' ? unit - 'A' + 'a' : unit;
}

// The byte lowered when it is A to Z.
char AsciiLowerByte(char c);

// The text with a to z raised, or A to Z lowered; other bytes stay: names in
// the file are ASCII words, and the game's name hash ignores their case.
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

// Whether the texts are the same but for the case of A to Z.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Orders texts regardless of the case of A to Z.
struct LessIgnoringCase {
    bool operator()(std::string_view a, std::string_view b) const;
};

// "1 name", "2 names".
std::string Plural(std::size_t count, const char* one, const char* many);

// "[name]": a section header as the file writes it.
std::string SectionHeader(std::string_view name);

// Takes the first line off text and returns it with its LF, when it has one.
std::string_view TakeLine(std::string_view& text);

// Takes text up to the first separator off text, the separator with it, and
// returns it without the separator.
std::string_view TakeUntil(std::string_view& text, char separator);

// The text after a UTF-8 byte order mark, which editors on Windows put at the
// start of a file; the text itself when it has none.
std::string_view WithoutByteOrderMark(std::string_view text);

// Without the spaces and tabs around it.
std::string_view TrimBlanks(std::string_view text);

// Whether the text is valid UTF-8 throughout.
bool IsUtf8(std::string_view text);

// The bytes in hex, two upper-case digits each, nothing between them.
std::string HexBytes(std::string_view bytes);

}  // namespace ostrelle::tool

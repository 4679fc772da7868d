// Showing bytes from a configuration file on a terminal and in JSON.
#pragma once

#include <string>
#include <string_view>

namespace ostrelle::tool {

// The text with control bytes written as escapes (\t, \r, \xNN), so that a
// stray tab or CR shows; other bytes stay as they are.
std::string Printable(std::string_view text);

// The text between double quotes, with quotes, backslashes and control bytes
// escaped.
std::string Quoted(std::string_view text);

// A weapon name as the trace and the report show it: bare when it is a plain
// word, quoted when blanks, commas or control bytes would otherwise hide.
std::string DisplayName(std::string_view name);

// Whether the text is valid UTF-8 throughout.
bool IsUtf8(std::string_view text);

// The bytes in hex, two upper-case digits each, nothing between them.
std::string HexBytes(std::string_view bytes);

// A JSON string literal. Valid UTF-8 passes through; each byte that is not
// part of a valid UTF-8 sequence becomes the code point of the same number
// (as if the file were Latin-1), so two different texts may read the same:
// HexBytes tells them apart.
std::string JsonString(std::string_view text);

}  // namespace ostrelle::tool

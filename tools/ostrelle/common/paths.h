// Paths inside the tool are UTF-8 text, on every platform: the command line,
// the reports and JSON all carry UTF-8, and Windows names files in UTF-16.
// These are the only crossings between the two forms.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ostrelle::tool {

// The path that UTF-8 text names. On Windows a std::string would be read in
// the ANSI code page instead, and name another file.
std::filesystem::path PathFromUtf8(std::string_view text);

// A path as UTF-8 text, whatever the platform's own encoding; a name that
// cannot be converted shows as such instead of throwing.
std::string PathText(const std::filesystem::path& path);

// The UTF-8 text that names exactly this path, for opening it by that text;
// nothing when it has none (on Windows, a name holding half of a UTF-16
// surrogate pair).
std::optional<std::string> PathUtf8(const std::filesystem::path& path);

}  // namespace ostrelle::tool

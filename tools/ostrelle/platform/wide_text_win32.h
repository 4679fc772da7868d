// Text from Windows' UTF-16 calls as the UTF-8 the tool works in.
#pragma once

#include <string>
#include <string_view>

namespace ostrelle::tool {

// Half of a surrogate pair becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

// Bytes that are not UTF-8 become U+FFFD.
std::wstring WideFromUtf8(std::string_view text);

// The system's message for an error code, without its line end and full
// stop, and the code: "Access is denied (5)".
std::string SystemMessage(unsigned long code);

}  // namespace ostrelle::tool

/*
 * Converts between UTF-16 and UTF-8 with Windows' code page calls, each sized by a first call
 * without a buffer and filled by a second, and formats a system error code as UTF-8 text ending in
 * the code. Empty input, or input too long for an int, gives an empty string.
 */
#include <windows.h>

#include "ostrelle/platform/wide_text_win32.h"

namespace ostrelle::tool {

std::string Utf8FromWide(std::wstring_view text) {
    // The calls take the length as an int, so longer text yields an empty string rather than a cut
    // one.
    if (text.empty() || text.size() > 0x7FFFFFFF) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    // Zero or less means the call failed; the result is then empty.
    if (length <= 0) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::wstring WideFromUtf8(std::string_view text) {
    if (text.empty() || text.size() > 0x7FFFFFFF) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

// The wide call, as the messages of a Windows in another language than
// English hold letters outside ASCII.
std::string SystemMessage(unsigned long code) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its pointer in text, hence the
    // cast; LocalFree releases it. Language 0 lets the system choose.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? Utf8FromWide(std::wstring_view(text, length)) : "";
    LocalFree(text);
    // "Access is denied.\r\n" loses its line end and full stop, so the result reads "Access is
    // denied (5)".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return (message.empty() ? "Windows error" : message) + " (" + std::to_string(code) + ")";
}

}  // namespace ostrelle::tool

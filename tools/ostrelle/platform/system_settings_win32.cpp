/*
 * Windows' settings: environment variables through the wide call, and registry strings through
 * RegGetValueW, looked up from the system folder on first use. Both grow a buffer until the value
 * fits and hand back UTF-8. ThisSystem and OperatingSystemSettings give Windows and one shared
 * instance.
 */
#include <windows.h>

#include <string>

#include "ostrelle/common/paths.h"
#include "ostrelle/platform/system_library_win32.h"
#include "ostrelle/platform/system_settings.h"
#include "ostrelle/platform/wide_text_win32.h"

namespace ostrelle::tool {
namespace {

// UTF-8 to the wide text the W calls take; the path type already converts.
std::wstring Wide(std::string_view text) {
    return PathFromUtf8(text).native();
}

HKEY RootKey(RegistryRoot root) {
    return root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

class WindowsSettings final : public SystemSettings {
  public:
    std::optional<std::string> Environment(std::string_view name) override {
        const std::wstring wideName = Wide(name);
        // 64 characters is a first guess; the loop grows it.
        std::wstring value(64, L'\0');
        while (true) {
            // Cleared first so that a variable set to the empty string, which also returns 0, is
            // told apart from one not set.
            SetLastError(ERROR_SUCCESS);
            const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(),
                                                         static_cast<DWORD>(value.size()));
            // Zero with any error but not-found, including an empty variable, gives an empty
            // string rather than nothing.
            if (length == 0) {
                if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
                    return std::nullopt;
                }
                return std::string();
            }
            // A fit returns the length without the terminator, so less than the buffer; too small
            // returns the room needed with it: 100 characters return 101 first, then 100.
            if (length < value.size()) {
                value.resize(length);
                return Utf8FromWide(value);
            }
            value.resize(length);  // the room it needs, with its terminator
        }
    }

    // RRF_RT_REG_SZ takes REG_EXPAND_SZ too, expanded: launchers write either.
    std::optional<std::string> RegistryString(RegistryRoot root, std::string_view key,
                                              std::string_view value) override {
        // Static: looked up once for the process; null when advapi32 or the function cannot be
        // had.
        static const auto readValue =
            SystemFunction<decltype(RegGetValueW)>(L"advapi32.dll", "RegGetValueW");
        if (readValue == nullptr) {
            return std::nullopt;
        }
        const std::wstring wideKey = Wide(key);
        const std::wstring wideValue = Wide(value);
        DWORD bytes = 0;
        // With no buffer the call only writes the size in bytes the value needs.
        LSTATUS status = readValue(RootKey(root), wideKey.c_str(), wideValue.c_str(), RRF_RT_REG_SZ,
                                   nullptr, nullptr, &bytes);
        std::wstring text;
        // The value can grow between the two calls.
        while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
            // One character more than asked, for a terminator; a value that grew meanwhile gives
            // ERROR_MORE_DATA and the new size, and the loop tries again, while any other status
            // ends with nothing.
            text.assign(bytes / sizeof(wchar_t) + 1, L'\0');
            bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
            status = readValue(RootKey(root), wideKey.c_str(), wideValue.c_str(), RRF_RT_REG_SZ,
                               nullptr, text.data(), &bytes);
            if (status == ERROR_SUCCESS) {
                text.resize(bytes / sizeof(wchar_t));
                // The byte count includes the terminating nulls, which are trimmed off.
                while (!text.empty() && text.back() == L'\0') {
                    text.pop_back();
                }
                return Utf8FromWide(text);
            }
        }
        return std::nullopt;
    }
};

}  // namespace

SystemKind ThisSystem() {
    return SystemKind::Windows;
}

SystemSettings& OperatingSystemSettings() {
    static WindowsSettings settings;
    return settings;
}

}  // namespace ostrelle::tool

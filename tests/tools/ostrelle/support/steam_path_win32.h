// Steam's own registry value in the test's wine prefix, set to a folder made
// by a test for as long as it runs, then put back as it was.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ostrelle/common/paths.h"
#include "ostrelle/platform/system_settings.h"
#include "tools/ostrelle/support/held_mutex_win32.h"

namespace tool_testing {

inline void SetRegistryText(const wchar_t* key, const wchar_t* name, const std::wstring& text,
                            DWORD type = REG_SZ) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &opened, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(opened, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    RegCloseKey(opened);
}

// Test programs run side by side in one wine prefix, and Steam's value is
// one for them all: a test that finds the game through it while another
// changes it sees no game, or two. One test at a time holds the value.
class SteamPathValue {
  public:
    explicit SteamPathValue(const std::filesystem::path& folder)
        : held_(L"ostrelle-tests-steam-path"),
          previous_(ostrelle::tool::OperatingSystemSettings().RegistryString(
              ostrelle::tool::RegistryRoot::CurrentUser, "Software\\Valve\\Steam", "SteamPath")) {
        EXPECT_TRUE(held_.Held()) << "the tests' turn with Steam's value: " << GetLastError();
        SetRegistryText(kSteamKey, L"SteamPath", folder.generic_wstring());
    }
    ~SteamPathValue() {
        if (previous_) {
            SetRegistryText(kSteamKey, L"SteamPath",
                            ostrelle::tool::PathFromUtf8(*previous_).native());
        } else {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kSteamKey, L"SteamPath");
        }
    }
    SteamPathValue(const SteamPathValue&) = delete;
    SteamPathValue& operator=(const SteamPathValue&) = delete;

  private:
    static constexpr wchar_t kSteamKey[] = L"Software\\Valve\\Steam";
    HeldMutex held_;  // first, so that the value is read and written while held
    std::optional<std::string> previous_;
};

}  // namespace tool_testing

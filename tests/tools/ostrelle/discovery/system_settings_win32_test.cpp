// The registry and environment through Windows' own calls, in the test's
// wine prefix: values written here, read back through the system's settings, and
// removed again.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <system_error>

#include "ostrelle/common/paths.h"
#include "ostrelle/discovery/game_discovery.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/system_settings.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/steam_path_win32.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::OperatingSystemSettings;
using ostrelle::tool::RegistryRoot;
using tool_testing::SetRegistryText;

// The same key path twice: wide for the Win32 calls, narrow for the settings interface, which
// takes UTF-8.
constexpr wchar_t kTestKey[] = L"Software\\Ostrelle Tests";
constexpr char kTestKeyUtf8[] = "Software\\Ostrelle Tests";

// A failed ASSERT returns only from this helper, and the calling test runs on. RegCreateKeyExW
// creates the key if it is absent and opens it for setting values only.
void SetValue(const wchar_t* key, const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &opened, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(opened, name, 0, type, static_cast<const BYTE*>(data), bytes),
              ERROR_SUCCESS);
    // Reached even when the set fails, since EXPECT_EQ does not return.
    RegCloseKey(opened);
}

// A test's own key, gone afterwards whatever the test left in it.
class RegistryValues : public testing::Test {
  protected:
    // Runs after every test, failed ones included, and deletes the key with every value and subkey
    // under it, so no run sees values from an earlier one.
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey); }
};

TEST_F(RegistryValues, ReadBackAsUtf8) {
    // Characters outside ASCII test the conversion from UTF-16: each must come back as its UTF-8
    // bytes.
    SetRegistryText(kTestKey, L"Folder", L"C:\\Spiele\\\u00dcn\u00efc\u00f8d\u00e9 \u2603");
    // REG_EXPAND_SZ comes back with %SystemRoot% replaced. The replacement depends on the prefix,
    // so only the absence of '%' and the kept tail are checked.
    SetRegistryText(kTestKey, L"Expanded", L"%SystemRoot%\\Games", REG_EXPAND_SZ);
    const DWORD number = 7;
    SetValue(kTestKey, L"Number", REG_DWORD, &number, sizeof number);

    ostrelle::tool::SystemSettings& settings = OperatingSystemSettings();
    EXPECT_EQ(settings.RegistryString(RegistryRoot::CurrentUser, kTestKeyUtf8, "Folder"),
              "C:\\Spiele\\Ünïcødé ☃");
    // Value names match in any case, as Windows matches them.
    EXPECT_EQ(settings.RegistryString(RegistryRoot::CurrentUser, kTestKeyUtf8, "FOLDER"),
              "C:\\Spiele\\Ünïcødé ☃");
    const std::optional<std::string> expanded =
        settings.RegistryString(RegistryRoot::CurrentUser, kTestKeyUtf8, "Expanded");
    ASSERT_TRUE(expanded.has_value());
    EXPECT_EQ(expanded->find('%'), std::string::npos) << *expanded;
    EXPECT_TRUE(expanded->ends_with("\\Games")) << *expanded;
    // A REG_DWORD holds no text: RegistryString gives nullopt, not the number as a string.
    EXPECT_EQ(settings.RegistryString(RegistryRoot::CurrentUser, kTestKeyUtf8, "Number"),
              std::nullopt);
    EXPECT_EQ(settings.RegistryString(RegistryRoot::CurrentUser, kTestKeyUtf8, "Missing"),
              std::nullopt);
    // The same path under HKLM was never written, which shows the roots are kept apart.
    EXPECT_EQ(settings.RegistryString(RegistryRoot::LocalMachine, kTestKeyUtf8, "Folder"),
              std::nullopt);
}

// Longer than any first guess at its size.
TEST_F(RegistryValues, LongValue) {
    // 5000 UTF-16 units are 10,000 bytes of data; every one must come back, each as one UTF-8
    // byte.
    const std::wstring text(5000, L'x');
    SetRegistryText(kTestKey, L"Long", text);
    EXPECT_EQ(
        OperatingSystemSettings().RegistryString(RegistryRoot::CurrentUser, kTestKeyUtf8, "Long"),
        std::string(5000, 'x'));
}

TEST(SystemEnvironment, ReadsUnicodeValues) {
    // Three states of one variable: set to text, set to "", and deleted by passing nullptr.
    // Environment must give "" for the second and nullopt for the third.
    ASSERT_TRUE(SetEnvironmentVariableW(L"OSTRELLE_TEST_PLACE", L"C:\\Daten\\\u00e4\u2603"));
    EXPECT_EQ(OperatingSystemSettings().Environment("OSTRELLE_TEST_PLACE"), "C:\\Daten\\ä☃");
    ASSERT_TRUE(SetEnvironmentVariableW(L"OSTRELLE_TEST_PLACE", L""));
    EXPECT_EQ(OperatingSystemSettings().Environment("OSTRELLE_TEST_PLACE"), "");
    ASSERT_TRUE(SetEnvironmentVariableW(L"OSTRELLE_TEST_PLACE", nullptr));
    EXPECT_EQ(OperatingSystemSettings().Environment("OSTRELLE_TEST_PLACE"), std::nullopt);
}

// Runs through the real file system and registry: a Steam library in a temporary folder, with the
// game's manifest and RDR2.exe under steamapps.
TEST(SystemDiscovery, FindsTheGameThroughSteamsRegistryValue) {
    testing_support::TempDir steam;
    fs::create_directories(steam.Path() / "steamapps" / "common" / "RDR2 Test");
    testing_support::WriteFile(steam.Path() / "steamapps" / "appmanifest_1174180.acf",
                               "\"AppState\"\n{\n\t\"installdir\"\t\t\"RDR2 Test\"\n}\n");
    testing_support::WriteFile(steam.Path() / "steamapps" / "common" / "RDR2 Test" / "RDR2.exe",
                               "MZ");
    // Points Steam's registry value at the temporary folder for the discovery below.
    const tool_testing::SteamPathValue value(steam.Path());

    const ostrelle::tool::Discovery found =
        ostrelle::tool::FindGames(ostrelle::tool::SystemFileAccess(), OperatingSystemSettings());
    const fs::path game = steam.Path() / "steamapps" / "common" / "RDR2 Test";
    bool seen = false;
    for (const ostrelle::tool::FoundGame& each : found.games) {
        std::error_code error;
        // equivalent compares the files themselves, so differences in case, separators or short
        // names between the two paths do not matter. The error_code overload reports a missing
        // path instead of throwing.
        if (fs::equivalent(each.folder, game, error)) {
            seen = true;
            EXPECT_TRUE(each.where.starts_with("Steam library ")) << each.where;
            ASSERT_TRUE(each.steamFolder.has_value());
            EXPECT_TRUE(fs::equivalent(*each.steamFolder, steam.Path(), error));
        }
    }
    // On failure, lists every place discovery looked.
    EXPECT_TRUE(seen) << "looked at " << testing::PrintToString(found.looked);
}

}  // namespace

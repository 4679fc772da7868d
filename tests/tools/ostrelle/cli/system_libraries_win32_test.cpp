// ostrelle.exe and the players' window in a game folder beside stand-in ASI
// loaders under every system library name players give the loader, and the
// names other programs leave there, each loaded native first, as wine loads
// it in a prefix set up for that loader: no command, a double-click
// included, loads one, nor does the window, which draws with user32, gdi32
// and the common controls. A program that imports shell32, as
// ostrelle.exe once did, loads the planted version.dll there, which shows
// that these tests can see the fault.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/build_paths.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/setup_window/window_driver_win32.h"
#include "tools/ostrelle/support/built_exe_win32.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PrintTo;
using tool_testing::BuiltGameFolder;
using tool_testing::Child;
using tool_testing::kOwnConsole;
using tool_testing::Quoted;

// The names ASI loaders go by: system libraries that games load; and the
// theme and desktop libraries that windows load, which other programs leave
// in game folders too.
constexpr std::array kLoaderNames = {
    "dinput8",   "dinput",      "dsound",  "version",   "winmm",     "wininet",
    "winhttp",   "d3d8",        "d3d9",    "d3d10",     "d3d11",     "d3d12",
    "dxgi",      "msacm32",     "msvfw32", "xinput1_1", "xinput1_2", "xinput1_3",
    "xinput1_4", "xinput9_1_0", "uxtheme", "dwmapi"};

// Loads every loader name native first, then built-in, in the programs
// named, for its lifetime: as wine loads a loader's name in a prefix set up
// for it, here in wine's per-program part of the registry, since wine does
// not pass WINEDLLOVERRIDES on from a Windows process to the ones it starts.
// Held by one test at a time, in every process of the run: the shards share
// the prefix.
class NativeFirstLoaders {
  public:
    explicit NativeFirstLoaders(std::vector<std::wstring> programs)
        : programs_(std::move(programs)),
          turn_(CreateMutexW(nullptr, FALSE, L"Local\\OstrelleNativeFirstLoaders")) {
        WaitForSingleObject(turn_, INFINITE);
        for (const std::wstring& program : programs_) {
            const std::wstring key = OverridesKey(program);
            for (const char* name : kLoaderNames) {
                const std::wstring value(name, name + std::char_traits<char>::length(name));
                constexpr wchar_t kOrder[] = L"native,builtin";
                const LSTATUS status = RegSetKeyValueW(
                    HKEY_CURRENT_USER, key.c_str(), value.c_str(), REG_SZ, kOrder, sizeof kOrder);
                EXPECT_EQ(status, ERROR_SUCCESS) << name;
            }
        }
    }
    ~NativeFirstLoaders() {
        for (const std::wstring& program : programs_) {
            const std::wstring key = OverridesKey(program);
            for (const char* name : kLoaderNames) {
                const std::wstring value(name, name + std::char_traits<char>::length(name));
                RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), value.c_str());
            }
            DeleteIfEmpty(key);
            DeleteIfEmpty(ProgramKey(program));
        }
        DeleteIfEmpty(kAppDefaults);
        ReleaseMutex(turn_);
        CloseHandle(turn_);
    }
    NativeFirstLoaders(const NativeFirstLoaders&) = delete;
    NativeFirstLoaders& operator=(const NativeFirstLoaders&) = delete;

  private:
    static constexpr wchar_t kAppDefaults[] = L"Software\\Wine\\AppDefaults";
    static std::wstring ProgramKey(const std::wstring& program) {
        return std::wstring(kAppDefaults) + L"\\" + program;
    }
    static std::wstring OverridesKey(const std::wstring& program) {
        return ProgramKey(program) + L"\\DllOverrides";
    }

    // Leaves a key that holds anything not set here, as a person's own
    // overrides in the prefix.
    static void DeleteIfEmpty(const std::wstring& key) {
        HKEY opened = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
            return;
        }
        DWORD subkeys = 1;
        DWORD values = 1;
        RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                         nullptr, nullptr, nullptr, nullptr);
        RegCloseKey(opened);
        if (subkeys == 0 && values == 0) {
            RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
        }
    }

    std::vector<std::wstring> programs_;
    HANDLE turn_;
};

enum class PlantedGame { Present, Absent };

// ostrelle.exe with the built files, a planted loader under every name and
// the shell32 importer, in a folder with or without RDR2.exe: a double-click
// runs doctor in the one, install in the other. Both programs load the loader
// names native first while it lives.
class PlantedFolder {
  public:
    explicit PlantedFolder(PlantedGame game) {
        if (game == PlantedGame::Absent) {
            folder_.Remove("RDR2.exe");
        }
        for (const char* name : kLoaderNames) {
            fs::copy_file(testing_support::kPlantedLoader, path() / (std::string(name) + ".dll"),
                          fs::copy_options::overwrite_existing);
        }
        fs::copy_file(testing_support::kShellImporter, path() / "shell_importer.exe");
        fs::copy_file(testing_support::kBuiltSetupWindow, path() / kSetupProgram);
    }

    static constexpr wchar_t kSetupProgram[] = L"Ostrelle Setup.exe";

    const fs::path& path() const { return folder_.path(); }

    // Each planted library some program loaded, with that program:
    // "version.dll into C:\...\ostrelle.exe".
    std::vector<std::string> Loaded() const {
        std::vector<std::string> loaded;
        for (const fs::directory_entry& entry : fs::directory_iterator(path())) {
            if (entry.path().extension() == ".loaded") {
                loaded.push_back(entry.path().stem().string() + " into " +
                                 testing_support::ReadBytes(entry.path()));
            }
        }
        return loaded;
    }

    // Starts `program` here with `arguments` (none: as a double-click starts
    // it) and input at its end; returns its exit code once it and its output
    // have ended (999: it did not end in time).
    DWORD Run(const std::string& program, const std::string& arguments, std::string& output) const {
        const std::wstring line =
            Quoted(path() / program) + (arguments.empty() ? L"" : L" " + Wide(arguments));
        Child child(line, path(), kOwnConsole);
        child.CloseInput();
        output = child.ReadAll();
        return child.Wait();
    }

  private:
    static std::wstring Wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

    BuiltGameFolder folder_;
    NativeFirstLoaders overrides_{{L"ostrelle.exe", L"shell_importer.exe", kSetupProgram}};
};

TEST(PlantedLoaders, AProgramThatImportsShell32LoadsThePlantedVersionDll) {
    const PlantedFolder folder(PlantedGame::Present);
    std::string output;
    ASSERT_EQ(folder.Run("shell_importer.exe", "", output), 0u) << output;
    const std::vector<std::string> loaded = folder.Loaded();
    const bool versionLoaded = std::any_of(loaded.begin(), loaded.end(), [](const std::string& l) {
        return l.starts_with("version.dll into ") && l.ends_with("\\shell_importer.exe");
    });
    EXPECT_TRUE(versionLoaded) << testing::PrintToString(loaded);
}

// The window, opened as a double-click opens it in the game folder, comes to
// its first state (the doctor's verdict, the weapons) and is closed.
TEST(PlantedLoaders, TheWindowLoadsNone) {
    if (const auto why = window_testing::NoScreen()) {
        if (window_testing::WindowRequired()) {
            FAIL() << *why << "; this run requires the window";
        }
        GTEST_SKIP() << *why;
    }
    const PlantedFolder folder(PlantedGame::Present);
    {
        const window_testing::SetupWindow window(folder.path() / PlantedFolder::kSetupProgram, L"",
                                                 folder.path());
        ASSERT_EQ(window.Error(), "");
        EXPECT_TRUE(window.Close()) << "the window did not close";
    }
    EXPECT_EQ(folder.Loaded(), std::vector<std::string>());
}

// Its restart as administrator, with an action and no window.
TEST(PlantedLoaders, TheWindowsActionAloneLoadsNone) {
    const PlantedFolder folder(PlantedGame::Present);
    testing_support::TempDir empty;
    std::string output;
    const DWORD code =
        folder.Run("Ostrelle Setup.exe", "--uninstall \"" + empty.Path().string() + "\"", output);
    EXPECT_EQ(folder.Loaded(), std::vector<std::string>());
    EXPECT_NE(code, 999u) << "did not end";
}

struct PlantedCommandCase {
    const char* name;
    PlantedGame game;
    const char* arguments;          // empty: a double-click
    std::optional<DWORD> exitCode;  // none where it depends on the folder or the registry
};

class PlantedLoadersCommand : public testing::TestWithParam<PlantedCommandCase> {};

TEST_P(PlantedLoadersCommand, LoadsNone) {
    const PlantedCommandCase& c = GetParam();
    const PlantedFolder folder(c.game);
    std::string output;
    const DWORD code = folder.Run("ostrelle.exe", c.arguments, output);
    EXPECT_EQ(folder.Loaded(), std::vector<std::string>()) << output;
    EXPECT_FALSE(output.empty()) << "exit code " << code;
    EXPECT_NE(code, 999u) << "did not end:\n" << output;
    if (c.exitCode) {
        EXPECT_EQ(code, *c.exitCode) << output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryCommand, PlantedLoadersCommand,
    testing::Values(
        PlantedCommandCase{"Version", PlantedGame::Present, "--version", 0},
        PlantedCommandCase{"Help", PlantedGame::Present, "--help", 0},
        PlantedCommandCase{"InstallHelp", PlantedGame::Present, "install --help", 0},
        PlantedCommandCase{"Weapons", PlantedGame::Present, "weapons --json", 0},
        PlantedCommandCase{"Check", PlantedGame::Present, "check Ostrelle.ini", 0},
        PlantedCommandCase{"Doctor", PlantedGame::Present, "doctor", std::nullopt},
        PlantedCommandCase{"DoctorJson", PlantedGame::Present, "doctor --json", std::nullopt},
        // Discovery reads the registry: advapi32.
        PlantedCommandCase{"InstallDryRun", PlantedGame::Present, "install --json --dry-run",
                           std::nullopt},
        PlantedCommandCase{"UninstallDryRun", PlantedGame::Present, "uninstall --dry-run .",
                           std::nullopt},
        PlantedCommandCase{"UsageError", PlantedGame::Present, "--bogus", 2},
        PlantedCommandCase{"DoubleClickInTheGame", PlantedGame::Present, "", std::nullopt},
        PlantedCommandCase{"DoubleClickElsewhere", PlantedGame::Absent, "", std::nullopt}),
    testing_support::CaseName());

}  // namespace

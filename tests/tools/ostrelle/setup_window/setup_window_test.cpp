// The built players' window, driven from this process as a player drives
// it: with clicks, then with the keyboard alone, on a game folder of
// stand-ins and a package folder of the built files; results are checked on
// disk. Each case prints how long the window took to its first state.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/build_paths.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/setup_window/window_driver_win32.h"
#include "tools/ostrelle/support/game_folder.h"
#include "tools/ostrelle/support/steam_files.h"
#include "tools/ostrelle/support/steam_path_win32.h"

namespace {

namespace fs = std::filesystem;
namespace ids = ostrelle::tool::setup_window;
using ostrelle::tool::PathText;
using testing_support::ReadBytes;
using window_testing::RemoteListView;
using window_testing::SetupWindow;
using window_testing::Utf8;

// Not in the package's Ostrelle.ini, and worked by hand: a tick adds it.
constexpr wchar_t kWeapon[] = L"WEAPON_REVOLVER_CATTLEMAN_HOSEA";
constexpr char kWeaponLine[] = "WEAPON_REVOLVER_CATTLEMAN_HOSEA";
constexpr wchar_t kOtherWeapon[] = L"WEAPON_REVOLVER_CATTLEMAN_JOHN";
constexpr char kReadAgain[] = "In the game, hold End and numpad 7 to read the file again.";
// A key moves the focus at once, when it moves it at all.
constexpr ULONGLONG kFocusWait = 5000;
// A line of the package's Ostrelle.ini that a save keeps.
constexpr char kPackageComment[] = "; The master switch. 0 turns the module off;";

bool Holds(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

bool HoldsLine(const std::string& text, std::string_view line) {
    const std::string bytes = "\n" + text;
    return Holds(bytes, "\n" + std::string(line) + "\r\n") ||
           Holds(bytes, "\n" + std::string(line) + "\n") ||
           bytes.ends_with("\n" + std::string(line));
}

// Compared without printing a program's bytes when they differ.
bool SameBytes(const fs::path& file, const fs::path& original) {
    return fs::exists(file) && ReadBytes(file) == ReadBytes(original);
}

// The package as the zip unpacks it: the window's program beside what it
// installs.
class PackageFolder {
  public:
    PackageFolder() {
        Copy(testing_support::kBuiltSetupWindow, "Ostrelle Setup.exe");
        Copy(testing_support::kBuiltModule, "Ostrelle.asi");
        Copy(testing_support::kBuiltTool, "ostrelle.exe");
        Copy(fs::path(testing_support::kSourceDir) / "data" / "Ostrelle.ini", "Ostrelle.ini");
    }
    const fs::path& path() const { return folder_.Path(); }
    fs::path Program() const { return path() / "Ostrelle Setup.exe"; }

  private:
    void Copy(const fs::path& from, const char* to) {
        fs::copy_file(from, path() / to, fs::copy_options::overwrite_existing);
    }
    testing_support::TempDir folder_;
};

// The game, its host and a loader, without Ostrelle.
class BareGameFolder : public tool_testing::GameFolder {
  public:
    explicit BareGameFolder(const fs::path& below = {}) : GameFolder(OSTRELLE_VERSION, below) {
        Remove("Ostrelle.asi");
        Remove("Ostrelle.ini");
    }
    std::string Ini() const { return ReadBytes(path() / "Ostrelle.ini"); }
};

std::wstring Quoted(const fs::path& path) {
    return L"\"" + path.wstring() + L"\"";
}

class SetupWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        if (const auto why = window_testing::NoScreen()) {
            if (window_testing::WindowRequired()) {
                FAIL() << *why << "; this run requires the window";
            }
            GTEST_SKIP() << *why;
        }
    }

    // Fails the test unless the window came to its first state.
    static void ExpectOpened(const SetupWindow& window) {
        ASSERT_EQ(window.Error(), "");
        std::printf("first state after %llu ms\n", window.FirstStateMs());
    }

    static void Install(const SetupWindow& window) {
        ASSERT_TRUE(window.WaitIdleAnd([&] { return !window.Text(ids::kInstallMessage).empty(); }))
            << window.Describe();
    }

    static void ExpectInstalled(const SetupWindow& window, const BareGameFolder& game) {
        const std::string said = Utf8(window.Text(ids::kInstallMessage));
        EXPECT_TRUE(said.starts_with("Installed: ")) << said;
        EXPECT_TRUE(Holds(said, "Ostrelle.asi copied")) << said;
        EXPECT_TRUE(SameBytes(game.path() / "Ostrelle.asi", testing_support::kBuiltModule));
        EXPECT_TRUE(Holds(game.Ini(), kPackageComment)) << game.Ini();
    }

    // After a save of the ticked weapon: in the file, the comments kept, the
    // file before it kept as the backup, and the player told what next.
    static void ExpectSaved(const SetupWindow& window, const BareGameFolder& game,
                            const std::string& before) {
        ASSERT_TRUE(window.WaitIdleAnd([&] { return !window.Text(ids::kSaveMessage).empty(); }))
            << window.Describe();
        EXPECT_TRUE(Holds(Utf8(window.Text(ids::kSaveMessage)), kReadAgain)) << window.Describe();
        const std::string after = game.Ini();
        EXPECT_TRUE(HoldsLine(after, kWeaponLine)) << after;
        EXPECT_TRUE(Holds(after, kPackageComment)) << after;
        EXPECT_EQ(ReadBytes(game.path() / "Ostrelle.ini.bak"), before);
        EXPECT_FALSE(window.Enabled(ids::kSave)) << "nothing left to save";
    }
};

// The player whose game Steam recorded opens the window from the unpacked
// release: it finds the game, and two clicks past the ticks, Install and
// Save, do the rest.
TEST_F(SetupWindowTest, InstallTickAndSaveWithClicks) {
    const PackageFolder package;
    const BareGameFolder game(tool_testing::InLibrary());
    testing_support::TempDir steam;
    fs::create_directories(steam.Path() / "steamapps");
    testing_support::WriteFile(
        steam.Path() / "steamapps" / "libraryfolders.vdf",
        tool_testing::LibraryFolders({PathText(tool_testing::RecordInLibrary(game.path()))}));
    const tool_testing::SteamPathValue recorded(steam.Path());
    const SetupWindow window(package.Program(), L"", package.path());
    ExpectOpened(window);
    const std::wstring shown = window.Text(ids::kFolder);
    EXPECT_NE(shown.find(game.path().wstring()), std::wstring::npos) << Utf8(shown);
    EXPECT_FALSE(window.Text(ids::kVerdict).empty());
    EXPECT_EQ(window.Text(ids::kInstall), L"&Install");

    window.Click(ids::kInstall);
    Install(window);
    ExpectInstalled(window, game);
    // The weapons are read from the file that Install put there.
    EXPECT_FALSE(window.Enabled(ids::kSave)) << "nothing changed yet";

    const RemoteListView list(window.Control(ids::kWeaponList), window.Process());
    ASSERT_TRUE(list.Usable());
    const std::optional<int> row = list.RowNamed(kWeapon);
    ASSERT_TRUE(row.has_value()) << "no row for " << Utf8(kWeapon) << " among " << list.Count();
    EXPECT_FALSE(list.Ticked(*row));
    EXPECT_TRUE(list.Param(*row).has_value());
    const std::optional<int> listed = list.RowNamed(L"WEAPON_REPEATER_CARBINE");
    ASSERT_TRUE(listed.has_value());
    EXPECT_TRUE(list.Ticked(*listed)) << "the package's file lists it";

    ASSERT_TRUE(list.SetTicked(*row, true));
    ASSERT_TRUE(window.WaitIdleAnd([&] { return window.Enabled(ids::kSave); }))
        << window.Describe();
    const std::string preview = Utf8(window.Text(ids::kPreview));
    EXPECT_TRUE(HoldsLine(preview, "+" + std::string(kWeaponLine))) << preview;

    const std::string before = game.Ini();
    window.Click(ids::kSave);
    ExpectSaved(window, game, before);
    EXPECT_TRUE(list.Ticked(*row));
}

// Another program writes Ostrelle.ini between the tick and the save: the
// window reads the file again instead of writing over it.
TEST_F(SetupWindowTest, AnOutsideEditIsReadAgainNotOverwritten) {
    const PackageFolder package;
    BareGameFolder game;
    game.Put("Ostrelle.ini", ReadBytes(package.path() / "Ostrelle.ini"));
    const SetupWindow window(package.Program(), Quoted(game.path()), package.path());
    ExpectOpened(window);

    const RemoteListView list(window.Control(ids::kWeaponList), window.Process());
    const std::optional<int> row = list.RowNamed(kOtherWeapon);
    ASSERT_TRUE(row.has_value());
    ASSERT_TRUE(list.SetTicked(*row, true));
    ASSERT_TRUE(window.WaitIdleAnd([&] { return window.Enabled(ids::kSave); }))
        << window.Describe();

    const std::string outside = "; my own note\r\n" + game.Ini();
    game.Put("Ostrelle.ini", outside);
    window.Click(ids::kSave);
    ASSERT_TRUE(window.WaitIdleAnd([&] { return !window.Text(ids::kSaveMessage).empty(); }))
        << window.Describe();
    const std::string said = Utf8(window.Text(ids::kSaveMessage));
    EXPECT_TRUE(Holds(said, "changed on disk")) << said;
    EXPECT_FALSE(Holds(said, kReadAgain)) << said;
    EXPECT_EQ(game.Ini(), outside);
    EXPECT_FALSE(fs::exists(game.path() / "Ostrelle.ini.bak"));
    EXPECT_FALSE(list.Ticked(*row)) << "the ticks follow the file read again";
}

// Install, tick and save with keys alone, in a folder named outside ASCII:
// Alt+I installs, Alt+F and Tab reach the list, Space ticks the focused
// weapon, Alt+S saves.
TEST_F(SetupWindowTest, InstallTickAndSaveWithTheKeyboardAlone) {
    const PackageFolder package;
    const BareGameFolder game(L"Spiele \u00dcn\u00efcode \u6e38\u620f");
    const SetupWindow window(package.Program(), Quoted(game.path()), package.path());
    ExpectOpened(window);
    ASSERT_TRUE(window.Focus()) << "the window did not come to the front";

    ASSERT_TRUE(window_testing::Keyboard::Chord({VK_MENU, 'I'}));
    Install(window);
    ExpectInstalled(window, game);

    ASSERT_TRUE(window_testing::Keyboard::Chord({VK_MENU, 'F'}));
    ASSERT_TRUE(
        window_testing::WaitUntil([&] { return window.FocusedId() == ids::kFilter; }, kFocusWait))
        << "the keyboard focus is on control " << window.FocusedId() << " (0: on none)";
    ASSERT_TRUE(window_testing::Keyboard::Type(kWeapon));
    // The weapon, then its dual-wield copy.
    const RemoteListView list(window.Control(ids::kWeaponList), window.Process());
    ASSERT_TRUE(window.WaitIdleAnd([&] {
        return list.Count() == 2 && list.Text(0, ids::kNameColumn) == kWeapon;
    })) << "the filter left "
        << list.Count() << " rows";
    ASSERT_TRUE(window_testing::Keyboard::Chord({VK_TAB}));
    ASSERT_TRUE(window_testing::WaitUntil([&] { return window.FocusedId() == ids::kWeaponList; },
                                          kFocusWait))
        << "the keyboard focus is on control " << window.FocusedId() << " (0: on none)";
    ASSERT_TRUE(window_testing::Keyboard::Chord({VK_HOME}));
    ASSERT_TRUE(window_testing::Keyboard::Chord({VK_SPACE}));
    ASSERT_TRUE(window.WaitIdleAnd([&] { return window.Enabled(ids::kSave); }))
        << window.Describe();
    EXPECT_TRUE(list.Ticked(0));
    EXPECT_FALSE(list.Ticked(1));

    const std::string before = game.Ini();
    ASSERT_TRUE(window_testing::Keyboard::Chord({VK_MENU, 'S'}));
    ExpectSaved(window, game, before);
}

// The text on the clipboard, as another program pastes it.
std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) {
        return text;
    }
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Opened in the game's Proton prefix on a Steam Deck, the window sees Steam
// for Linux through wine's drive: the doctor's line for the launch options
// stands on its own, and Copy puts it on the clipboard.
TEST_F(SetupWindowTest, InProtonsPrefixTheLaunchOptionLineIsCopied) {
    const PackageFolder package;
    const BareGameFolder game(tool_testing::InLibrary());
    const fs::path steam = tool_testing::RecordInLibrary(game.path());
    testing_support::WriteFile(steam / "steam.sh", "#!/bin/bash\n");
    const fs::path config = steam / "userdata" / "111" / "config";
    fs::create_directories(config);
    testing_support::WriteFile(config / "localconfig.vdf", tool_testing::LocalConfig(""));
    const SetupWindow window(package.Program(), Quoted(game.path()), package.path());
    ExpectOpened(window);

    constexpr wchar_t kLine[] = L"WINEDLLOVERRIDES=\"dinput8=n,b\" %command%";
    EXPECT_EQ(window.Text(ids::kPaste), kLine) << Utf8(window.Text(ids::kVerdict));
    EXPECT_TRUE(IsWindowVisible(window.Control(ids::kCopy)));
    EXPECT_NE(window.Text(ids::kVerdict).find(L"Proton"), std::wstring::npos)
        << Utf8(window.Text(ids::kVerdict));
    window.Click(ids::kCopy);
    EXPECT_TRUE(window_testing::WaitUntil([&] { return ClipboardText() == kLine; }, 5000))
        << Utf8(ClipboardText());
}

// The system's folder picker that Browse... opens: a dialog of the window's
// process; nothing when none is open.
HWND FolderPicker(const SetupWindow& window) {
    return window_testing::FindTopWindow(GetProcessId(window.Process()), L"#32770");
}

// The picker's box for a name, where a person types a folder's path.
HWND NameBox(HWND picker) {
    HWND found = nullptr;
    EnumChildWindows(
        picker,
        [](HWND child, LPARAM data) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(child, name, 16);
            if (std::wstring_view(name) == L"Edit" && IsWindowVisible(child)) {
                *reinterpret_cast<HWND*>(data) = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Browse... opens the system's folder picker, and the folder chosen there is
// looked at: a game no launcher recorded.
TEST_F(SetupWindowTest, BrowseChoosesAnotherFolderWithTheSystemsPicker) {
    const PackageFolder package;
    const BareGameFolder first;
    const BareGameFolder chosen;
    const SetupWindow window(package.Program(), Quoted(first.path()), package.path());
    ExpectOpened(window);

    window.Click(ids::kBrowse);
    HWND picker = nullptr;
    ASSERT_TRUE(window_testing::WaitUntil([&] {
        picker = FolderPicker(window);
        return picker != nullptr && NameBox(picker) != nullptr;
    })) << "no folder picker opened";
    // A path typed and confirmed goes into that folder; confirmed again with
    // no name, the folder the picker is in is the one chosen.
    for (const std::wstring& typed : {chosen.path().wstring(), std::wstring()}) {
        const HWND name = NameBox(picker);
        ASSERT_NE(name, nullptr) << "the picker has no box for a name";
        window_testing::Send(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
        PostMessageW(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        if (window_testing::WaitUntil([&] { return FolderPicker(window) == nullptr; }, 3000)) {
            break;
        }
    }
    ASSERT_EQ(FolderPicker(window), nullptr) << "the picker stayed open";
    ASSERT_TRUE(window.WaitIdleAnd([&] {
        return window.Text(ids::kFolder).find(L"(chosen)") != std::wstring::npos;
    })) << Utf8(window.Text(ids::kFolder));
    const std::wstring shown = window.Text(ids::kFolder);
    EXPECT_NE(shown.find(chosen.path().filename().wstring()), std::wstring::npos) << Utf8(shown);
    EXPECT_EQ(window.Text(ids::kInstall), L"&Install");
    EXPECT_TRUE(window.Enabled(ids::kInstall));
}

// Unpacked into the game folder and double-clicked: the window opens on its
// own folder.
TEST_F(SetupWindowTest, OpensOnItsOwnFolderWhenTheGameIsThere) {
    const PackageFolder package;
    BareGameFolder game;
    for (const char* name :
         {"Ostrelle Setup.exe", "Ostrelle.asi", "ostrelle.exe", "Ostrelle.ini"}) {
        fs::copy_file(package.path() / name, game.path() / name);
    }
    testing_support::TempDir elsewhere;
    const SetupWindow window(game.path() / "Ostrelle Setup.exe", L"", elsewhere.Path());
    ExpectOpened(window);
    const std::wstring shown = window.Text(ids::kFolder);
    EXPECT_TRUE(shown.find(game.path().filename().wstring()) != std::wstring::npos) << Utf8(shown);
}

// The restart as administrator: the action alone, no window, its status.
TEST(SetupWindowAction, InstallsAndUninstallsWithoutAWindow) {
    const PackageFolder package;
    const BareGameFolder game;
    for (const auto& [argument, status] :
         {std::pair{L"--install", 0u}, std::pair{L"--uninstall", 0u}}) {
        std::wstring line =
            Quoted(package.Program()) + L" " + argument + L" " + Quoted(game.path());
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &process));
        DWORD code = 999;
        if (WaitForSingleObject(process.hProcess, window_testing::kCloseWait) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.hProcess, &code);
        } else {
            TerminateProcess(process.hProcess, 99);
        }
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        EXPECT_EQ(code, status) << Utf8(argument);
        EXPECT_EQ(window_testing::FindSetupWindow(process.dwProcessId), nullptr);
        if (std::wstring_view(argument) == L"--install") {
            EXPECT_TRUE(SameBytes(game.path() / "Ostrelle.asi", testing_support::kBuiltModule));
        }
    }
    EXPECT_FALSE(fs::exists(game.path() / "Ostrelle.asi"));
    EXPECT_TRUE(fs::exists(game.path() / "Ostrelle.ini")) << "the player's settings stay";
}

}  // namespace

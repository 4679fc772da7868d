// Whether Proton will load the ASI loader: which launch options make wine
// load a library from the game folder first, and where Steam keeps them for
// a game folder in one of its libraries.
#include <gtest/gtest.h>

#include <string>

#include "ostrelle/discovery/steam_launch.h"
#include "ostrelle/platform/memory_file_access.h"
#include "ostrelle/platform/memory_settings.h"
#include "tools/ostrelle/support/steam_files.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::FindSteamLaunch;
using ostrelle::tool::LoadsNativeFirst;
using ostrelle::tool::SteamLaunch;
using ostrelle::tool::SystemKind;
using tool_testing::AppManifest;
using tool_testing::LibraryFolders;
using tool_testing::LocalConfig;

struct OptionsCase {
    const char* options;
    const char* dll;
    bool nativeFirst;
};

class LaunchOptions : public testing::TestWithParam<OptionsCase> {};

TEST_P(LaunchOptions, NativeFirstOnlyWhenWineIsToldSoBeforeTheGameStarts) {
    EXPECT_EQ(LoadsNativeFirst(GetParam().options, GetParam().dll), GetParam().nativeFirst)
        << GetParam().options << " for " << GetParam().dll;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchOptions,
    testing::Values(
        // As the tool prints it, and as players write it by hand.
        OptionsCase{R"(WINEDLLOVERRIDES="dinput8=n,b" %command%)", "dinput8.dll", true},
        OptionsCase{R"(WINEDLLOVERRIDES=dinput8=n,b %command%)", "dinput8", true},
        OptionsCase{R"(WINEDLLOVERRIDES='dinput8=n' %command% -vulkan)", "dinput8.dll", true},
        OptionsCase{R"(WINEDLLOVERRIDES="DINPUT8.DLL=n,b" %command%)", "dinput8.dll", true},
        OptionsCase{
            R"(PROTON_LOG=1 WINEDLLOVERRIDES="xinput1_3=n;dinput8=n,b" gamemoderun %command%)",
            "dinput8.dll", true},
        OptionsCase{R"(WINEDLLOVERRIDES="dinput8,version=n,b" %command%)", "version.dll", true},
        // Built-in first, disabled, or another library.
        OptionsCase{R"(WINEDLLOVERRIDES="dinput8=b,n" %command%)", "dinput8.dll", false},
        OptionsCase{R"(WINEDLLOVERRIDES="dinput8=" %command%)", "dinput8.dll", false},
        OptionsCase{R"(WINEDLLOVERRIDES="dinput8=n,b" %command%)", "version.dll", false},
        OptionsCase{R"(WINEDLLOVERRIDES="xdinput8=n,b" %command%)", "dinput8.dll", false},
        // Without %command%, or after it, Steam hands the words to the game.
        OptionsCase{R"(WINEDLLOVERRIDES="dinput8=n,b")", "dinput8.dll", false},
        OptionsCase{R"(%command% WINEDLLOVERRIDES="dinput8=n,b")", "dinput8.dll", false},
        // Quoted as a whole, it is no assignment but a command's name.
        OptionsCase{R"("WINEDLLOVERRIDES=dinput8=n,b %command%")", "dinput8.dll", false},
        OptionsCase{"", "dinput8.dll", false},
        OptionsCase{"PROTON_LOG=1 %command%", "dinput8.dll", false},
        OptionsCase{R"(WINEDLLOVERRIDES="dinput8=n,b %command%)", "dinput8.dll", false},
        // Steam replaces %command% as it stands, before the shell reads it.
        OptionsCase{R"(WINEDLLOVERRIDES="dinput8=n,b" %comm\and%)", "dinput8.dll", false},
        OptionsCase{R"(WINEDLLOVERRIDES=dinput8=n,b%command%)", "dinput8.dll", false}));

class SteamLaunchFinding : public testing::Test {
  protected:
    SteamLaunchFinding() { settings_.SetEnvironment("HOME", "/home/deck"); }

    fs::path InstallInLibrary(const fs::path& library) {
        files_.AddFile(library / "steamapps" / "appmanifest_1174180.acf",
                       AppManifest("Red Dead Redemption 2"));
        const fs::path game = library / "steamapps" / "common" / "Red Dead Redemption 2";
        files_.AddFile(game / "RDR2.exe", "MZ");
        return game;
    }

    std::optional<SteamLaunch> Find(const fs::path& game, SystemKind system = SystemKind::Linux) {
        return FindSteamLaunch(files_, settings_, game, system);
    }

    const fs::path steam_ = "/home/deck/.local/share/Steam";
    ostrelle::tool::MemoryFileAccess files_;
    ostrelle::tool::MemorySettings settings_;
};

// The game on an SD card, the second library; two Steam users, one of whom
// never set options for it, and a file that is no user.
TEST_F(SteamLaunchFinding, ReadsEachUsersOptionsInTheSteamFolderThatListsTheLibrary) {
    files_.AddFile(steam_ / "steamapps" / "libraryfolders.vdf",
                   LibraryFolders({steam_.string(), "/run/media/mmcblk0p1"}));
    const fs::path game = InstallInLibrary("/run/media/mmcblk0p1");
    files_.AddFile(steam_ / "userdata/111/config/localconfig.vdf",
                   LocalConfig(R"(PROTON_LOG=1 WINEDLLOVERRIDES=\"dinput8=n,b\" %command%)"));
    files_.AddFile(steam_ / "userdata/222/config/localconfig.vdf", LocalConfig(nullptr));
    files_.AddFile(steam_ / "userdata/333/config/localconfig.vdf", "\"UserLocalConfigStore\" {}");
    files_.AddFile(steam_ / "userdata/notes.txt", "");

    const std::optional<SteamLaunch> launch = Find(game);
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->steamFolder, steam_);
    EXPECT_EQ(
        launch->launchOptions,
        (std::vector<std::string>{R"(PROTON_LOG=1 WINEDLLOVERRIDES="dinput8=n,b" %command%)", ""}));
    EXPECT_EQ(launch->library, fs::path("/run/media/mmcblk0p1"));
    EXPECT_EQ(launch->lastPlayed, 1765600000);
}

// Of several users, the latest start of the game; a time that is no number
// is none.
TEST_F(SteamLaunchFinding, TakesTheLatestLastPlayed) {
    files_.AddFile(steam_ / "steamapps" / "libraryfolders.vdf", LibraryFolders({steam_.string()}));
    const fs::path game = InstallInLibrary(steam_);
    std::string later = LocalConfig("");
    later.replace(later.find("1765600000"), 10, "1765700000");
    std::string spoilt = LocalConfig("");
    spoilt.replace(spoilt.find("1765600000"), 10, "soon");
    files_.AddFile(steam_ / "userdata/111/config/localconfig.vdf", LocalConfig(""));
    files_.AddFile(steam_ / "userdata/222/config/localconfig.vdf", later);
    files_.AddFile(steam_ / "userdata/333/config/localconfig.vdf", spoilt);
    const std::optional<SteamLaunch> launch = Find(game);
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->lastPlayed, 1765700000);
}

// A library no Steam folder lists: its own userdata makes it a Steam folder;
// without one the options cannot be read, but Proton runs the game all the
// same.
TEST_F(SteamLaunchFinding, ALibraryNoSteamFolderLists) {
    const fs::path ownSteam = "/opt/steam";
    const fs::path game = InstallInLibrary(ownSteam);
    files_.AddFile(ownSteam / "userdata/111/config/localconfig.vdf", LocalConfig("-vulkan"));
    std::optional<SteamLaunch> launch = Find(game);
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->steamFolder, ownSteam);
    EXPECT_EQ(launch->launchOptions, std::vector<std::string>{"-vulkan"});

    launch = Find(InstallInLibrary("/media/usb/SteamLibrary"));
    ASSERT_TRUE(launch);
    EXPECT_TRUE(launch->steamFolder.empty());
    EXPECT_TRUE(launch->launchOptions.empty());
    EXPECT_FALSE(launch->lastPlayed);
}

TEST_F(SteamLaunchFinding, NothingOutsideASteamLibraryOrOnWindows) {
    files_.AddFile(steam_ / "steamapps" / "libraryfolders.vdf", LibraryFolders({steam_.string()}));
    const fs::path game = InstallInLibrary(steam_);
    EXPECT_TRUE(Find(game));
    EXPECT_TRUE(Find(game / ""));
    EXPECT_FALSE(Find(game, SystemKind::Windows));
    EXPECT_FALSE(Find("/home/deck/Games/rdr2"));
    EXPECT_FALSE(Find("/home/deck/steamapps/Red Dead Redemption 2"));
    EXPECT_FALSE(Find("/"));
}

// A Windows program that wine runs, as the players' window in the game's
// Proton prefix, sees Steam for Linux through a drive: there Proton runs the
// game, and its options count. Without Steam for Linux's own files, as Steam
// for Windows has none, the folder is no Proton game's.
TEST_F(SteamLaunchFinding, OnWindowsOnlyThroughWineFromSteamForLinux) {
    files_.AddFile(steam_ / "steamapps" / "libraryfolders.vdf", LibraryFolders({steam_.string()}));
    const fs::path game = InstallInLibrary(steam_);
    files_.AddFile(steam_ / "userdata/111/config/localconfig.vdf", LocalConfig("-vulkan"));
    EXPECT_FALSE(Find(game, SystemKind::Windows));

    files_.AddFile(steam_ / "steam.sh", "#!/bin/bash\n");
    const std::optional<SteamLaunch> launch = Find(game, SystemKind::Windows);
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->steamFolder, steam_);
    EXPECT_EQ(launch->launchOptions, std::vector<std::string>{"-vulkan"});
    EXPECT_FALSE(Find(InstallInLibrary("/media/usb/SteamLibrary"), SystemKind::Windows))
        << "a library no Steam folder is known for";
}

// Windows Steam, found through the registry as the game is found, names a
// second library, which the game folder may spell in another case; each user's LastPlayed of
// the game is read there too. A copy in a steamapps/common that no Steam
// folder lists, or outside any library, is no game of Steam's.
TEST_F(SteamLaunchFinding, LastPlayedOnWindowsInTheLibrariesSteamLists) {
    const fs::path windowsSteam = "/c/program files (x86)/steam";
    settings_.SetRegistryString(ostrelle::tool::RegistryRoot::CurrentUser, "Software\\Valve\\Steam",
                                "SteamPath", "/c/program files (x86)/steam");
    files_.AddFile(windowsSteam / "steamapps" / "libraryfolders.vdf",
                   LibraryFolders({windowsSteam.string(), "/d/steamlibrary"}));
    const fs::path game = InstallInLibrary("/d/steamlibrary");
    std::string later = LocalConfig("");
    later.replace(later.find("1765600000"), 10, "1765700000");
    files_.AddFile(windowsSteam / "userdata/111/config/localconfig.vdf", LocalConfig(nullptr));
    files_.AddFile(windowsSteam / "userdata/222/config/localconfig.vdf", later);
    const auto lastPlayed = [&](const fs::path& folder) {
        return ostrelle::tool::FindSteamLastPlayed(files_, settings_, folder, SystemKind::Windows);
    };

    EXPECT_EQ(lastPlayed(game), 1765700000);
    EXPECT_EQ(lastPlayed("/D/SteamLibrary/steamapps/common/Red Dead Redemption 2"), 1765700000);
    EXPECT_FALSE(Find(game, SystemKind::Windows));
    EXPECT_FALSE(lastPlayed(InstallInLibrary("/e/backup")));
    files_.AddFile("/e/games/rdr2/RDR2.exe", "MZ");
    EXPECT_FALSE(lastPlayed("/e/games/rdr2"));
}

TEST(NativeFirstLaunchOption, NamesTheLibraryAsWineDoes) {
    EXPECT_EQ(ostrelle::tool::NativeFirstLaunchOption("dinput8.dll"),
              R"(WINEDLLOVERRIDES="dinput8=n,b" %command%)");
    EXPECT_EQ(ostrelle::tool::NativeFirstLaunchOption("VERSION.DLL"),
              R"(WINEDLLOVERRIDES="version=n,b" %command%)");
}

}  // namespace

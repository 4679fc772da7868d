// Finding the game through made-up launchers' records: folders in memory,
// environment and registry in a map.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ostrelle/common/paths.h"
#include "ostrelle/discovery/game_discovery.h"
#include "ostrelle/platform/memory_file_access.h"
#include "ostrelle/platform/memory_places.h"
#include "tools/ostrelle/support/steam_files.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::Discovery;
using ostrelle::tool::FindGames;
using ostrelle::tool::PathFromUtf8;
using ostrelle::tool::RegistryRoot;
using ostrelle::tool::SystemKind;
using tool_testing::AppManifest;
using tool_testing::LibraryFolders;

constexpr char kSteamKey[] = "Software\\Valve\\Steam";
constexpr char kSteamMachineKey[] = "SOFTWARE\\WOW6432Node\\Valve\\Steam";
constexpr char kRockstarKey[] = "SOFTWARE\\WOW6432Node\\Rockstar Games\\Red Dead Redemption 2";
constexpr char kGameDir[] = "Red Dead Redemption 2";

class GameDiscovery : public testing::Test {
  protected:
    // The game installed in a Steam library, under steamapps/common.
    fs::path InstallInLibrary(const fs::path& library) {
        files_.AddFile(library / "steamapps" / "appmanifest_1174180.acf", AppManifest(kGameDir));
        const fs::path game = library / "steamapps" / "common" / kGameDir;
        files_.AddFile(game / "RDR2.exe", "MZ");
        return game;
    }

    void MakeSteamFolder(const fs::path& folder, const std::vector<std::string>& libraries) {
        files_.AddFile(folder / "steamapps" / "libraryfolders.vdf", LibraryFolders(libraries));
    }

    bool Looked(const Discovery& found, const std::string& place) {
        return std::count(found.looked.begin(), found.looked.end(), place) == 1;
    }

    ostrelle::tool::MemoryFileAccess files_;
    ostrelle::tool::MemoryPlaces places_;
};

TEST_F(GameDiscovery, GameInTheSecondLibrary) {
    places_.SetEnvironment("HOME", "/home/ana");
    const fs::path steam = fs::path("/home/ana") / ".local/share/Steam";
    MakeSteamFolder(steam, {"/home/ana/.local/share/Steam", "/mnt/games/SteamLibrary"});
    const fs::path game = InstallInLibrary("/mnt/games/SteamLibrary");

    const Discovery found = FindGames(files_, places_, SystemKind::Linux);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, game);
    EXPECT_EQ(found.games[0].where, "Steam library /mnt/games/SteamLibrary");
    EXPECT_EQ(found.games[0].steamFolder, steam);
    EXPECT_EQ(found.games[0].steamLibrary, fs::path("/mnt/games/SteamLibrary"));
    // The Steam folder is a library, and listed as one too: looked at once.
    const std::string steamText = ostrelle::tool::PathText(steam);
    EXPECT_TRUE(Looked(found, "Steam library " + steamText + " (the game is not in it)"));
    EXPECT_TRUE(Looked(found, "Steam folder " + steamText)) << steamText;
    EXPECT_TRUE(Looked(found, "Steam folder " +
                                  ostrelle::tool::PathText(fs::path("/home/ana") / ".steam/steam") +
                                  " (not there)"));
}

// Every place Steam installs itself on Linux, the game in the Steam folder's
// own library.
class LinuxSteamFolders : public GameDiscovery, public testing::WithParamInterface<const char*> {};

TEST_P(LinuxSteamFolders, FindsTheGame) {
    places_.SetEnvironment("HOME", "/home/ana");
    const fs::path steam = fs::path("/home/ana") / GetParam();
    const fs::path game = InstallInLibrary(steam);

    const Discovery found = FindGames(files_, places_, SystemKind::Linux);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, game);
    EXPECT_EQ(found.games[0].steamFolder, steam);
}

INSTANTIATE_TEST_SUITE_P(Places, LinuxSteamFolders,
                         testing::Values(".steam/steam", ".local/share/Steam",
                                         ".var/app/com.valvesoftware.Steam/.local/share/Steam",
                                         "snap/steam/common/.local/share/Steam"));

TEST_F(GameDiscovery, LibraryThatIsGone) {
    places_.SetEnvironment("HOME", "/home/ana");
    const fs::path steam = "/home/ana/.steam/steam";
    MakeSteamFolder(steam, {"/media/old-disk/SteamLibrary", "/home/ana/Games"});
    const fs::path game = InstallInLibrary("/home/ana/Games");

    const Discovery found = FindGames(files_, places_, SystemKind::Linux);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, game);
    EXPECT_TRUE(Looked(found, "Steam library /media/old-disk/SteamLibrary (not there)"));
}

TEST_F(GameDiscovery, WithoutHomeNothingOnLinux) {
    // The registry is Windows' alone.
    places_.SetRegistryString(RegistryRoot::CurrentUser, kSteamKey, "SteamPath", "/steam");
    InstallInLibrary("/steam");

    const Discovery found = FindGames(files_, places_, SystemKind::Linux);
    EXPECT_TRUE(found.games.empty());
    EXPECT_TRUE(Looked(found, "the Steam folders in the home folder (HOME is not set)"));
}

// A Windows library path, written with its backslashes escaped. (No drive
// letters: the folders in memory have no drives.)
TEST_F(GameDiscovery, WindowsLibraryPath) {
    places_.SetRegistryString(RegistryRoot::CurrentUser, kSteamKey, "SteamPath",
                              "/Program Files (x86)/Steam");
    const fs::path library = PathFromUtf8("\\Games\\SteamLibrary");
    MakeSteamFolder("/Program Files (x86)/Steam", {"\\Games\\SteamLibrary"});
    const fs::path game = InstallInLibrary(library);

    const Discovery found = FindGames(files_, places_, SystemKind::Windows);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, game);
    EXPECT_EQ(found.games[0].where, "Steam library \\Games\\SteamLibrary");
    EXPECT_EQ(found.games[0].steamLibrary, library);
    EXPECT_TRUE(Looked(found, "HKLM\\SOFTWARE\\WOW6432Node\\Valve\\Steam\\InstallPath (not set)"));
}

// One Steam folder named by both registry values, the second time with a
// separator at the end, and the game's folder named by the Rockstar Games
// Launcher too: one game, from the first place that named it.
TEST_F(GameDiscovery, SameFolderCountsOnce) {
    places_.SetRegistryString(RegistryRoot::CurrentUser, kSteamKey, "SteamPath", "/steam");
    places_.SetRegistryString(RegistryRoot::LocalMachine, kSteamMachineKey, "InstallPath",
                              "/steam/");
    places_.SetRegistryString(RegistryRoot::LocalMachine, kRockstarKey, "InstallFolder",
                              "/steam/steamapps/common/Red Dead Redemption 2/");
    MakeSteamFolder("/steam", {"/steam"});
    const fs::path game = InstallInLibrary("/steam");

    const Discovery found = FindGames(files_, places_, SystemKind::Windows);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, game);
    EXPECT_EQ(found.games[0].where, "Steam library /steam");
    EXPECT_TRUE(Looked(found, "Steam folder /steam"));
}

TEST_F(GameDiscovery, RockstarGamesLauncher) {
    places_.SetRegistryString(RegistryRoot::LocalMachine, kRockstarKey, "InstallFolder",
                              "/Games/Rockstar/RDR2");
    // Any case: Windows' names are.
    files_.AddFile("/Games/Rockstar/RDR2/rdr2.EXE", "MZ");

    const Discovery found = FindGames(files_, places_, SystemKind::Windows);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, fs::path("/Games/Rockstar/RDR2"));
    EXPECT_EQ(found.games[0].where, "Rockstar Games Launcher");
    EXPECT_FALSE(found.games[0].steamFolder.has_value());
    EXPECT_TRUE(Looked(found, "HKCU\\Software\\Valve\\Steam\\SteamPath (not set)"));
}

TEST_F(GameDiscovery, EpicManifests) {
    places_.SetEnvironment("ProgramData", "/ProgramData");
    // Put together as Windows does, for the names in messages.
    const fs::path manifests =
        fs::path("/ProgramData") / "Epic" / "EpicGamesLauncher" / "Data" / "Manifests";
    files_.AddFile(manifests / "0A1B.item",
                   R"({"FormatVersion": 0, "DisplayName": "Red Dead Redemption 2",
                       "InstallLocation": "/Epic Games/RedDeadRedemption2"})");
    files_.AddFile("/Epic Games/RedDeadRedemption2/RDR2.exe", "MZ");
    files_.AddFile(manifests / "2C3D.ITEM", R"({"InstallLocation": "/Epic Games/Fortnite"})");
    files_.AddFile("/Epic Games/Fortnite/FortniteLauncher.exe", "MZ");
    files_.AddFile(manifests / "4E5F.item", R"({"InstallLocation": "/Epic Games/Other)");
    // Only .item files are manifests.
    files_.AddFile(manifests / "notes.txt", R"({"InstallLocation": "/Games/Copy"})");
    files_.AddFile("/Games/Copy/RDR2.exe", "MZ");

    const Discovery found = FindGames(files_, places_, SystemKind::Windows);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, fs::path("/Epic Games/RedDeadRedemption2"));
    EXPECT_EQ(found.games[0].where, "Epic Games");
    EXPECT_TRUE(Looked(found, "/Epic Games/Fortnite (no RDR2.exe)"));
    EXPECT_TRUE(Looked(found, "Epic Games manifest " +
                                  ostrelle::tool::PathText(manifests / "4E5F.item") +
                                  " (names no folder)"));
}

TEST_F(GameDiscovery, NothingSetOnWindows) {
    const Discovery found = FindGames(files_, places_, SystemKind::Windows);
    EXPECT_TRUE(found.games.empty());
    EXPECT_EQ(
        found.looked,
        (std::vector<std::string>{
            "HKCU\\Software\\Valve\\Steam\\SteamPath (not set)",
            "HKLM\\SOFTWARE\\WOW6432Node\\Valve\\Steam\\InstallPath (not set)",
            "HKLM\\SOFTWARE\\WOW6432Node\\Rockstar Games\\Red Dead Redemption 2\\InstallFolder "
            "(not set)",
            "the Epic Games Launcher's manifests (ProgramData is not set)"}));
}

// What the app manifest names: the folder only when it is under
// steamapps/common.
struct ManifestCase {
    const char* name;
    std::string manifest;
    bool found;
};

class SteamManifests : public GameDiscovery, public testing::WithParamInterface<ManifestCase> {};

TEST_P(SteamManifests, NameTheFolder) {
    places_.SetEnvironment("HOME", "/home/ana");
    const fs::path library = "/home/ana/.steam/steam";
    files_.AddFile(library / "steamapps" / "appmanifest_1174180.acf", GetParam().manifest);
    files_.AddFile(library / "steamapps" / "common" / "RDR2" / "RDR2.exe", "MZ");
    files_.AddFile("/RDR2/RDR2.exe", "MZ");

    const Discovery found = FindGames(files_, places_, SystemKind::Linux);
    ASSERT_EQ(found.games.size(), GetParam().found ? 1u : 0u);
    if (GetParam().found) {
        EXPECT_EQ(found.games[0].folder, library / "steamapps" / "common" / "RDR2");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SteamManifests,
    testing::Values(ManifestCase{"AsSteamWritesIt", AppManifest("RDR2"), true},
                    ManifestCase{"KeysInOtherCase", R"("appstate" { "InstallDir" "RDR2" })", true},
                    ManifestCase{"BareTokens", "AppState { installdir RDR2", true},
                    ManifestCase{"NoInstallDir", R"("AppState" { "appid" "1174180" })", false},
                    ManifestCase{"OutsideTheRoot", R"("installdir" "RDR2")", false},
                    ManifestCase{"AbsoluteInstallDir", R"("AppState" { "installdir" "/RDR2" })",
                                 false},
                    ManifestCase{"NotKeyValues", std::string("\x00\x01\xff", 3), false}),
    [](const testing::TestParamInfo<ManifestCase>& info) { return std::string(info.param.name); });

// Steam before 2021 wrote each library's path as the numbered entry's value.
TEST_F(GameDiscovery, OldLibraryFolders) {
    places_.SetEnvironment("HOME", "/home/ana");
    files_.AddFile("/home/ana/.steam/steam/steamapps/libraryfolders.vdf",
                   "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1600000000\"\n"
                   "\t\"ContentStatsID\"\t\t\"-123\"\n\t\"1\"\t\t\"/mnt/lib\"\n}\n");
    const fs::path game = InstallInLibrary("/mnt/lib");

    const Discovery found = FindGames(files_, places_, SystemKind::Linux);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, game);
    EXPECT_FALSE(Looked(found, "Steam library -123 (not there)"));
}

}  // namespace

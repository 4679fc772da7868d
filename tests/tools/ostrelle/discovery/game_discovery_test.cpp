// Finding the game through made-up launchers' records: folders in memory,
// environment and registry in a map.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ostrelle/common/paths.h"
#include "ostrelle/discovery/game_discovery.h"
#include "ostrelle/discovery/steam_launch.h"
#include "ostrelle/platform/memory_file_access.h"
#include "ostrelle/platform/memory_settings.h"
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

// Per-user key; its SteamPath value names the Steam folder on Windows, and a miss is logged with
// the HKCU prefix.
constexpr char kSteamKey[] = "Software\\Valve\\Steam";
// Machine-wide key whose InstallPath value is read after the per-user one and logged with the HKLM
// prefix.
constexpr char kSteamMachineKey[] = "SOFTWARE\\WOW6432Node\\Valve\\Steam";
// Machine-wide key whose InstallFolder value names the game folder itself, with no library in
// between.
constexpr char kRockstarKey[] = "SOFTWARE\\WOW6432Node\\Rockstar Games\\Red Dead Redemption 2";
// The installdir the helper manifests hold; discovery looks for it under steamapps/common of each
// library.
constexpr char kGameDir[] = "Red Dead Redemption 2";

// Every test fills an in-memory file tree and in-memory environment and registry, then calls
// FindGames with a chosen SystemKind, so either system's search runs on any host.
class GameDiscovery : public testing::Test {
  protected:
    // The game installed in a Steam library, under steamapps/common.
    fs::path InstallInLibrary(const fs::path& library) {
        // Discovery reaches the game folder through this manifest's installdir: in the
        // NoInstallDir case a folder under common that no manifest names is not found.
        files_.AddFile(library / "steamapps" / "appmanifest_1174180.acf", AppManifest(kGameDir));
        const fs::path game = library / "steamapps" / "common" / kGameDir;
        // A folder counts as the game only when it holds RDR2.exe; a launcher's folder without it
        // is logged as "(no RDR2.exe)".
        files_.AddFile(game / "RDR2.exe", "MZ");
        return game;
    }

    // Writes only the library list; the Steam folder itself must still be reached through HOME or
    // the registry.
    void MakeSteamFolder(const fs::path& folder, const std::vector<std::string>& libraries) {
        files_.AddFile(folder / "steamapps" / "libraryfolders.vdf", LibraryFolders(libraries));
    }

    // True only when the place was logged exactly once, so a place searched twice fails as well as
    // one never searched.
    bool Looked(const Discovery& found, const std::string& place) {
        return std::count(found.looked.begin(), found.looked.end(), place) == 1;
    }

    ostrelle::tool::MemoryFileAccess files_;
    ostrelle::tool::MemorySettings settings_;
};

// The Steam folder lists itself first and a second library; the game is only in the second.
TEST_F(GameDiscovery, GameInTheSecondLibrary) {
    settings_.SetEnvironment("HOME", "/home/ana");
    const fs::path steam = fs::path("/home/ana") / ".local/share/Steam";
    MakeSteamFolder(steam, {"/home/ana/.local/share/Steam", "/mnt/games/SteamLibrary"});
    const fs::path game = InstallInLibrary("/mnt/games/SteamLibrary");

    const Discovery found = FindGames(files_, settings_, SystemKind::Linux);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, game);
    // where names the library the game was found in, as the tool shows it.
    EXPECT_EQ(found.games[0].where, "Steam library /mnt/games/SteamLibrary");
    EXPECT_EQ(found.games[0].steamFolder, steam);
    EXPECT_EQ(found.games[0].steamLibrary, fs::path("/mnt/games/SteamLibrary"));
    // The Steam folder is a library, and listed as one too: looked at once.
    const std::string steamText = ostrelle::tool::PathText(steam);
    // Reached both as a candidate folder and as a listed library, it must still be searched once.
    EXPECT_TRUE(Looked(found, "Steam library " + steamText + " (the game is not in it)"));
    EXPECT_TRUE(Looked(found, "Steam folder " + steamText)) << steamText;
    // Candidates that do not exist are logged with "(not there)", so the log shows every place
    // looked.
    EXPECT_TRUE(Looked(found, "Steam folder " +
                                  ostrelle::tool::PathText(fs::path("/home/ana") / ".steam/steam") +
                                  " (not there)"));
}

// Every place Steam installs itself on Linux, the game in the Steam folder's
// own library.
class LinuxSteamFolders : public GameDiscovery, public testing::WithParamInterface<const char*> {};

// No library list is written: the Steam folder found under HOME is searched as a library of its
// own.
TEST_P(LinuxSteamFolders, FindsTheGame) {
    settings_.SetEnvironment("HOME", "/home/ana");
    const fs::path steam = fs::path("/home/ana") / GetParam();
    const fs::path game = InstallInLibrary(steam);

    const Discovery found = FindGames(files_, settings_, SystemKind::Linux);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, game);
    EXPECT_EQ(found.games[0].steamFolder, steam);
}

INSTANTIATE_TEST_SUITE_P(SystemSettings, LinuxSteamFolders,
                         testing::Values(".steam/steam", ".local/share/Steam",
                                         ".var/app/com.valvesoftware.Steam/.local/share/Steam",
                                         "snap/steam/common/.local/share/Steam",
                                         ".snap/data/steam/common/.local/share/Steam"));

// A listed library missing from disk is logged and the search goes on to the next one.
TEST_F(GameDiscovery, LibraryThatIsGone) {
    settings_.SetEnvironment("HOME", "/home/ana");
    const fs::path steam = "/home/ana/.steam/steam";
    MakeSteamFolder(steam, {"/media/old-disk/SteamLibrary", "/home/ana/Games"});
    const fs::path game = InstallInLibrary("/home/ana/Games");

    const Discovery found = FindGames(files_, settings_, SystemKind::Linux);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, game);
    EXPECT_TRUE(Looked(found, "Steam library /media/old-disk/SteamLibrary (not there)"));
}

// On Linux the registry is not read at all; without HOME the candidates cannot be built, so one
// note stands for all of them.
TEST_F(GameDiscovery, WithoutHomeNothingOnLinux) {
    // The registry is Windows' alone.
    settings_.SetRegistryString(RegistryRoot::CurrentUser, kSteamKey, "SteamPath", "/steam");
    InstallInLibrary("/steam");

    const Discovery found = FindGames(files_, settings_, SystemKind::Linux);
    EXPECT_TRUE(found.games.empty());
    EXPECT_TRUE(Looked(found, "the Steam folders in the home folder (HOME is not set)"));
}

// A Windows library path, written with its backslashes escaped. (No drive
// letters: the folders in memory have no drives.)
TEST_F(GameDiscovery, WindowsLibraryPath) {
    settings_.SetRegistryString(RegistryRoot::CurrentUser, kSteamKey, "SteamPath",
                                "/Program Files (x86)/Steam");
    // Built through PathFromUtf8 so that it matches the path discovery builds from the same text
    // in the list.
    const fs::path library = PathFromUtf8("\\Games\\SteamLibrary");
    MakeSteamFolder("/Program Files (x86)/Steam", {"\\Games\\SteamLibrary"});
    const fs::path game = InstallInLibrary(library);

    const Discovery found = FindGames(files_, settings_, SystemKind::Windows);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, game);
    EXPECT_EQ(found.games[0].where, "Steam library \\Games\\SteamLibrary");
    EXPECT_EQ(found.games[0].steamLibrary, library);
    // The per-user value was set, yet the unset machine-wide value is still logged.
    EXPECT_TRUE(Looked(found, "HKLM\\SOFTWARE\\WOW6432Node\\Valve\\Steam\\InstallPath (not set)"));
}

// One Steam folder named by both registry values, the second time with a
// separator at the end, and the game's folder named by the Rockstar Games
// Launcher too: one game, from the first place that named it.
TEST_F(GameDiscovery, SameFolderCountsOnce) {
    // The same folder reached three ways; the trailing separator must not make it count as a
    // second folder.
    settings_.SetRegistryString(RegistryRoot::CurrentUser, kSteamKey, "SteamPath", "/steam");
    settings_.SetRegistryString(RegistryRoot::LocalMachine, kSteamMachineKey, "InstallPath",
                                "/steam/");
    settings_.SetRegistryString(RegistryRoot::LocalMachine, kRockstarKey, "InstallFolder",
                                "/steam/steamapps/common/Red Dead Redemption 2/");
    MakeSteamFolder("/steam", {"/steam"});
    const fs::path game = InstallInLibrary("/steam");

    const Discovery found = FindGames(files_, settings_, SystemKind::Windows);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, game);
    // where comes from the first source that reached the folder, the library, not the launcher
    // key.
    EXPECT_EQ(found.games[0].where, "Steam library /steam");
    EXPECT_TRUE(Looked(found, "Steam folder /steam"));
}

// The launcher key names the game folder directly; no Steam folder or library is involved, so
// steamFolder stays empty.
TEST_F(GameDiscovery, RockstarGamesLauncher) {
    settings_.SetRegistryString(RegistryRoot::LocalMachine, kRockstarKey, "InstallFolder",
                                "/Games/Rockstar/RDR2");
    // Any case: Windows' names are.
    files_.AddFile("/Games/Rockstar/RDR2/rdr2.EXE", "MZ");

    // With SystemKind::Windows the executable's name is matched without case, so rdr2.EXE counts.
    const Discovery found = FindGames(files_, settings_, SystemKind::Windows);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, fs::path("/Games/Rockstar/RDR2"));
    EXPECT_EQ(found.games[0].where, "Rockstar Games Launcher");
    EXPECT_FALSE(found.games[0].steamFolder.has_value());
    EXPECT_TRUE(Looked(found, "HKCU\\Software\\Valve\\Steam\\SteamPath (not set)"));
}

// Manifests are read from ProgramData's folder; 2C3D.ITEM is read too, so the .item extension is
// matched without case.
TEST_F(GameDiscovery, EpicManifests) {
    settings_.SetEnvironment("ProgramData", "/ProgramData");
    // Put together as Windows does, for the names in messages.
    const fs::path manifests =
        fs::path("/ProgramData") / "Epic" / "EpicGamesLauncher" / "Data" / "Manifests";
    files_.AddFile(manifests / "0A1B.item",
                   R"({"FormatVersion": 0, "DisplayName": "Red Dead Redemption 2",
                       "InstallLocation": "/Epic Games/RedDeadRedemption2"})");
    files_.AddFile("/Epic Games/RedDeadRedemption2/RDR2.exe", "MZ");
    // Another game's manifest: its folder lacks RDR2.exe, so it is only logged, not reported as
    // damaged.
    files_.AddFile(manifests / "2C3D.ITEM", R"({"InstallLocation": "/Epic Games/Fortnite"})");
    files_.AddFile("/Epic Games/Fortnite/FortniteLauncher.exe", "MZ");
    // Its JSON string is never closed, so the manifest is logged as naming no folder.
    files_.AddFile(manifests / "4E5F.item", R"({"InstallLocation": "/Epic Games/Other)");
    // Only .item files are manifests.
    files_.AddFile(manifests / "notes.txt", R"({"InstallLocation": "/Games/Copy"})");
    files_.AddFile("/Games/Copy/RDR2.exe", "MZ");

    const Discovery found = FindGames(files_, settings_, SystemKind::Windows);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, fs::path("/Epic Games/RedDeadRedemption2"));
    EXPECT_EQ(found.games[0].where, "Epic Games");
    EXPECT_TRUE(Looked(found, "/Epic Games/Fortnite (no RDR2.exe)"));
    EXPECT_TRUE(Looked(found, "Epic Games manifest " +
                                  ostrelle::tool::PathText(manifests / "4E5F.item") +
                                  " (names no folder)"));
}

// With empty settings the log holds exactly these four entries, in this order: both keys for the
// Steam folder, the launcher key, then the manifests.
TEST_F(GameDiscovery, NothingSetOnWindows) {
    const Discovery found = FindGames(files_, settings_, SystemKind::Windows);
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
// steamapps/common; one that leads out of the library is damaged.
struct ManifestCase {
    const char* name;
    std::string manifest;
    // Whether the game must be found in common/RDR2.
    bool found;
    // Whether exactly one damaged entry is expected; false unless a case sets it.
    bool damaged = false;
};

class SteamManifests : public GameDiscovery, public testing::WithParamInterface<ManifestCase> {};

// Decoys with RDR2.exe lie at /RDR2, at the Outside folder and in common/sub/RDR2, so an
// installdir resolved out of common or below it would find a game and fail the count.
TEST_P(SteamManifests, NameTheFolder) {
    settings_.SetEnvironment("HOME", "/home/ana");
    const fs::path library = "/home/ana/.steam/steam";
    files_.AddFile(library / "steamapps" / "appmanifest_1174180.acf", GetParam().manifest);
    files_.AddFile(library / "steamapps" / "common" / "RDR2" / "RDR2.exe", "MZ");
    files_.AddFile("/RDR2/RDR2.exe", "MZ");

    files_.AddFile("/home/ana/Games/Outside/RDR2.exe", "MZ");
    files_.AddFile(library / "steamapps" / "common" / "sub" / "RDR2" / "RDR2.exe", "MZ");

    const Discovery found = FindGames(files_, settings_, SystemKind::Linux);
    ASSERT_EQ(found.games.size(), GetParam().found ? 1u : 0u);
    if (GetParam().found) {
        EXPECT_EQ(found.games[0].folder, library / "steamapps" / "common" / "RDR2");
    }
    ASSERT_EQ(found.damaged.size(), GetParam().damaged ? 1u : 0u);
    if (GetParam().damaged) {
        // The Steam folder's path is put together with the system's separators.
        EXPECT_TRUE(found.damaged[0].starts_with("the game's Steam manifest ")) << found.damaged[0];
        EXPECT_NE(found.damaged[0].find("appmanifest_1174180.acf is damaged: its installdir "),
                  std::string::npos)
            << found.damaged[0];
    }
}

// Keys match in any case, and bare or unclosed tokens still parse. An installdir outside AppState,
// or a file that is not key-values, yields no game and no damage. Any absolute path, drive letter,
// "..", backslash or subfolder is damaged: UpAndBack's "../common/RDR2" would lead back to the
// same folder, yet is rejected as written.
INSTANTIATE_TEST_SUITE_P(
    Cases, SteamManifests,
    testing::Values(
        ManifestCase{"AsSteamWritesIt", AppManifest("RDR2"), true},
        ManifestCase{"KeysInOtherCase", R"("appstate" { "InstallDir" "RDR2" })", true},
        ManifestCase{"BareTokens", "AppState { installdir RDR2", true},
        ManifestCase{"NoInstallDir", R"("AppState" { "appid" "1174180" })", false},
        ManifestCase{"OutsideTheRoot", R"("installdir" "RDR2")", false},
        ManifestCase{"AbsoluteInstallDir", R"("AppState" { "installdir" "/RDR2" })", false, true},
        ManifestCase{"NotKeyValues", std::string("\x00\x01\xff", 3), false},
        ManifestCase{"WithAByteOrderMark", "\xEF\xBB\xBF" + AppManifest("RDR2"), true},
        ManifestCase{"OutOfTheLibrary", AppManifest("../../../../Games/Outside"), false, true},
        ManifestCase{"UpAndBack", AppManifest("../common/RDR2"), false, true},
        ManifestCase{"WindowsSeparators", AppManifest("..\\\\..\\\\RDR2"), false, true},
        ManifestCase{"FolderBelow", AppManifest("sub/RDR2"), false, true},
        ManifestCase{"ParentAlone", AppManifest(".."), false, true},
        ManifestCase{"DriveLetter", AppManifest("C:RDR2"), false, true}),
    [](const testing::TestParamInfo<ManifestCase>& info) { return std::string(info.param.name); });

// Steam before 2021 wrote each library's path as the numbered entry's value.
TEST_F(GameDiscovery, OldLibraryFolders) {
    // The old list puts paths as the numbered entries' values; its other keys, such as
    // ContentStatsID, must not be taken as libraries.
    settings_.SetEnvironment("HOME", "/home/ana");
    files_.AddFile("/home/ana/.steam/steam/steamapps/libraryfolders.vdf",
                   "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1600000000\"\n"
                   "\t\"ContentStatsID\"\t\t\"-123\"\n\t\"1\"\t\t\"/mnt/lib\"\n}\n");
    const fs::path game = InstallInLibrary("/mnt/lib");

    const Discovery found = FindGames(files_, settings_, SystemKind::Linux);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, game);
    EXPECT_FALSE(Looked(found, "Steam library -123 (not there)"));
}

// Steam keeps the list twice: a library only config/libraryfolders.vdf
// names, as after an SD card was added, is looked in too.
TEST_F(GameDiscovery, LibraryListedOnlyInConfig) {
    // The steamapps list names only the Steam folder; the second library is only in config's copy.
    settings_.SetEnvironment("HOME", "/home/deck");
    const fs::path steam = "/home/deck/.local/share/Steam";
    MakeSteamFolder(steam, {"/home/deck/.local/share/Steam"});
    files_.AddFile(steam / "config" / "libraryfolders.vdf",
                   LibraryFolders({"/home/deck/.local/share/Steam", "/run/media/mmcblk0p1"}));
    const fs::path game = InstallInLibrary("/run/media/mmcblk0p1");

    const Discovery found = FindGames(files_, settings_, SystemKind::Linux);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, game);
    EXPECT_EQ(found.games[0].steamFolder, steam);
    EXPECT_EQ(found.games[0].steamLibrary, fs::path("/run/media/mmcblk0p1"));
    // So the doctor knows the Steam folder whose launch options Proton uses.
    const auto launch = ostrelle::tool::FindSteamLaunch(files_, settings_, game, SystemKind::Linux);
    ASSERT_TRUE(launch.has_value());
    EXPECT_EQ(launch->steamFolder, steam);
}

// Names on a case-sensitive disk spelt in another case than Steam's own:
// old Linux installs and libraries made by Windows Steam hold SteamApps, and
// a disk's label may have changed case since Steam listed it.
TEST_F(GameDiscovery, NamesInAnyCase) {
    // On Linux the names are matched without case: SteamApps, AppManifest_, Common and a library
    // listed as FOO that is foo on disk.
    settings_.SetEnvironment("HOME", "/home/ana");
    const fs::path steam = "/home/ana/.steam/steam";
    files_.AddFile(steam / "SteamApps" / "libraryfolders.vdf",
                   LibraryFolders({"/mnt/FOO/SteamLibrary", "/mnt/ntfs/Games"}));
    files_.AddFile("/mnt/foo/SteamLibrary/SteamApps/AppManifest_1174180.acf",
                   AppManifest(kGameDir));
    files_.AddFile("/mnt/foo/SteamLibrary/SteamApps/Common/Red Dead Redemption 2/RDR2.exe", "MZ");

    const Discovery found = FindGames(files_, settings_, SystemKind::Linux);
    ASSERT_EQ(found.games.size(), 1u);
    // The returned folder is spelt as the disk spells it, not as the list did.
    EXPECT_EQ(found.games[0].folder,
              fs::path("/mnt/foo/SteamLibrary/SteamApps/Common/Red Dead Redemption 2"));
    EXPECT_EQ(found.games[0].steamLibrary, fs::path("/mnt/foo/SteamLibrary"));
    const auto launch = ostrelle::tool::FindSteamLaunch(files_, settings_, found.games[0].folder,
                                                        SystemKind::Linux);
    ASSERT_TRUE(launch.has_value());
    EXPECT_EQ(launch->steamFolder, steam);
}

// Players edit the list by hand, in editors that put a byte order mark first.
TEST_F(GameDiscovery, LibraryListWithAByteOrderMark) {
    // The mark is skipped: the list is read and not reported as damaged.
    settings_.SetEnvironment("HOME", "/home/ana");
    files_.AddFile("/home/ana/.steam/steam/steamapps/libraryfolders.vdf",
                   "\xEF\xBB\xBF" + LibraryFolders({"/mnt/games"}));
    const fs::path game = InstallInLibrary("/mnt/games");

    const Discovery found = FindGames(files_, settings_, SystemKind::Linux);
    ASSERT_EQ(found.games.size(), 1u);
    EXPECT_EQ(found.games[0].folder, game);
    EXPECT_TRUE(found.damaged.empty());
}

// A list that cannot be a list of Steam's is read no further than a few MB,
// and named as damaged; the other copy still leads to the game. Paths from
// it show with control bytes escaped, and long ones cut short.
TEST_F(GameDiscovery, DamagedLibraryLists) {
    // 5,005 bytes, so the path must be cut before it shows.
    const std::string longPath = "/mnt/" + std::string(5000, 'a');
    const struct {
        const char* name;
        std::string list;
        const char* why;
        const char* shown;
    } cases[] = {
        {"huge", "\"libraryfolders\" { \"0\" { \"path\" \"/" + std::string(50 << 20, 'x'),
         "larger than 4 MB", nullptr},
        {"unterminated", "\"libraryfolders\" { \"0\" { \"path\" \"/mnt/cut", "cut short",
         "Steam library /mnt/cut (not there)"},
        {"control bytes", LibraryFolders({"/mnt/a\x01\x1b[2Jb"}), nullptr,
         "Steam library /mnt/a\\x01\\x1B[2Jb (not there)"},
        {"long path", LibraryFolders({longPath}), nullptr, "Steam library /mnt/aaaaaaa"},
    };
    // Each case gets a fresh file tree but shares settings_; in every case the config copy still
    // leads to the game.
    for (const auto& c : cases) {
        ostrelle::tool::MemoryFileAccess files;
        settings_.SetEnvironment("HOME", "/home/ana");
        const fs::path steam = "/home/ana/.steam/steam";
        files.AddFile(steam / "steamapps" / "libraryfolders.vdf", c.list);
        files.AddFile(steam / "config" / "libraryfolders.vdf", LibraryFolders({"/mnt/games"}));
        files.AddFile("/mnt/games/steamapps/appmanifest_1174180.acf", AppManifest(kGameDir));
        files.AddFile("/mnt/games/steamapps/common/Red Dead Redemption 2/RDR2.exe", "MZ");

        const Discovery found = FindGames(files, settings_, SystemKind::Linux);
        EXPECT_EQ(found.games.size(), 1u) << c.name;
        if (c.why != nullptr) {
            ASSERT_EQ(found.damaged.size(), 1u) << c.name;
            EXPECT_NE(found.damaged[0].find("libraryfolders.vdf is damaged: "), std::string::npos)
                << found.damaged[0];
            EXPECT_NE(found.damaged[0].find(c.why), std::string::npos) << found.damaged[0];
        } else {
            EXPECT_TRUE(found.damaged.empty()) << c.name;
        }
        for (const std::string& place : found.looked) {
            // Each log entry stays within 400 bytes, however long the path read.
            EXPECT_LE(place.size(), 400u) << c.name;
        }
        if (c.shown != nullptr) {
            EXPECT_TRUE(
                std::any_of(found.looked.begin(), found.looked.end(),
                            [&](const std::string& place) { return place.starts_with(c.shown); }))
                << c.name;
        }
    }
}

// A list of more libraries than anyone has is looked through only so far.
TEST_F(GameDiscovery, ManyLibraries) {
    settings_.SetEnvironment("HOME", "/home/ana");
    std::vector<std::string> libraries;
    // 20,000 libraries, none holding the game.
    for (int at = 0; at < 20000; ++at) {
        libraries.push_back("/mnt/lib" + std::to_string(at));
    }
    MakeSteamFolder("/home/ana/.steam/steam", libraries);

    const Discovery found = FindGames(files_, settings_, SystemKind::Linux);
    EXPECT_TRUE(found.games.empty());
    // The search stops early, so the log holds fewer than 300 entries.
    EXPECT_LT(found.looked.size(), 300u);
}

// Heroic installs Epic's games on Linux and keeps them in legendary's file,
// under ~/.config, or in its Flatpak's folder.
TEST_F(GameDiscovery, Heroic) {
    // The same installed.json, under ~/.config or under the Flatpak's own folder; both must be
    // read.
    const char* heroicFiles[] = {
        "/home/deck/.config/heroic/legendaryConfig/legendary/installed.json",
        "/home/deck/.var/app/com.heroicgameslauncher.hgl/config/heroic/legendaryConfig/"
        "legendary/installed.json",
    };
    for (const char* installed : heroicFiles) {
        ostrelle::tool::MemoryFileAccess files;
        settings_.SetEnvironment("HOME", "/home/deck");
        // The file starts with a byte order mark; the other record's folder exists but has no
        // RDR2.exe and is passed by without a damaged entry.
        files.AddFile(installed,
                      "\xEF\xBB\xBF"
                      R"({"Fortnite": {"install_path": "/home/deck/Games/Heroic/Fortnite",
                                       "title": "Fortnite", "executable": "FortniteLauncher.exe"},
                          "Heron": {"app_name": "Heron", "title": "Red Dead Redemption 2",
                                    "install_path": "/home/deck/Games/Heroic/RedDeadRedemption2",
                                    "executable": "RDR2.exe", "platform": "Windows"}})");
        files.AddFile("/home/deck/Games/Heroic/RedDeadRedemption2/RDR2.exe", "MZ");
        files.AddFolder("/home/deck/Games/Heroic/Fortnite");

        const Discovery found = FindGames(files, settings_, SystemKind::Linux);
        ASSERT_EQ(found.games.size(), 1u) << installed;
        EXPECT_EQ(found.games[0].folder, fs::path("/home/deck/Games/Heroic/RedDeadRedemption2"));
        // where is the label kHeroic, the same for both file locations.
        EXPECT_EQ(found.games[0].where, ostrelle::tool::kHeroic);
        EXPECT_FALSE(found.games[0].steamFolder.has_value());
        // Streams the first damaged entry when there is one.
        EXPECT_TRUE(found.damaged.empty()) << found.damaged.front();
    }
}

// The game's own record in a launcher that leads to no RDR2.exe, or out of
// where it may lead, is damaged; another game's record is passed by.
TEST_F(GameDiscovery, LaunchersRecordsThatLeadAstray) {
    settings_.SetEnvironment("ProgramData", "/ProgramData");
    // A relative value with ".." is damaged, even though /Outside/RDR2.exe exists.
    settings_.SetRegistryString(RegistryRoot::LocalMachine, kRockstarKey, "InstallFolder",
                                "../../Outside");
    const fs::path manifests =
        fs::path("/ProgramData") / "Epic" / "EpicGamesLauncher" / "Data" / "Manifests";
    // "/Epic Games/../Outside" would lead to that RDR2.exe, yet the record is damaged as written.
    files_.AddFile(manifests / "0A1B.item",
                   R"({"DisplayName": "Red Dead Redemption 2", "LaunchExecutable": "RDR2.exe",
                       "InstallLocation": "/Epic Games/../Outside"})");
    // Another game's record whose folder does not exist: it adds no damaged entry.
    files_.AddFile(manifests / "2C3D.item", R"({"InstallLocation": "/Epic Games/Fortnite"})");
    files_.AddFile("/Outside/RDR2.exe", "MZ");

    const Discovery found = FindGames(files_, settings_, SystemKind::Windows);
    EXPECT_TRUE(found.games.empty());
    // Damaged entries come in the order the places are searched: the launcher key first, then the
    // manifest.
    ASSERT_EQ(found.damaged.size(), 2u);
    EXPECT_TRUE(found.damaged[0].starts_with(
        "HKLM\\SOFTWARE\\WOW6432Node\\Rockstar Games\\Red Dead Redemption 2\\InstallFolder is "
        "damaged: it names ../../Outside"))
        << found.damaged[0];
    EXPECT_TRUE(found.damaged[1].starts_with("Epic Games manifest ")) << found.damaged[1];
    EXPECT_NE(found.damaged[1].find("0A1B.item is damaged"), std::string::npos) << found.damaged[1];
}

}  // namespace

// The built ostrelle.exe double-clicked where the release was unpacked, in a
// folder whose name is no ANSI text: it finds the game through Steam's value
// in the registry, waits for Enter, installs, and waits again.
#include <gtest/gtest.h>

#include <string>

#include "ostrelle/common/paths.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/built_exe_win32.h"
#include "tools/ostrelle/support/steam_files.h"
#include "tools/ostrelle/support/steam_path_win32.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::PathFromUtf8;
using ostrelle::tool::PathText;
using testing_support::ReadBytes;
using tool_testing::BuiltGameFolder;
using tool_testing::Child;
using tool_testing::Holds;
using tool_testing::kOwnConsole;
using tool_testing::kPrompt;
using tool_testing::Quoted;

// "Ostrelle Ünïcødé"
constexpr char kReleaseDir[] =
    "Ostrelle \xc3\x9c"
    "n\xc3\xaf"
    "c\xc3\xb8"
    "d\xc3\xa9";
constexpr char kGameDir[] = "Red Dead Redemption 2 \xe2\x98\x83";

TEST(DoubleClickExe, InTheUnpackedReleaseInstallsIntoTheGameSteamHolds) {
    // The release: built files in a folder of their own.
    BuiltGameFolder release(PathFromUtf8(kReleaseDir));
    release.Remove("RDR2.exe");
    release.Remove("ScriptHookRDR2.dll");
    release.Remove("dinput8.dll");
    // The game, without Ostrelle, in the library of a Steam folder.
    testing_support::TempDir steam;
    BuiltGameFolder game(tool_testing::InLibrary(kGameDir));
    game.Remove("Ostrelle.asi");
    game.Remove("Ostrelle.ini");
    game.Remove("ostrelle.exe");
    const fs::path library = tool_testing::RecordInLibrary(game.path());
    fs::create_directories(steam.Path() / "steamapps");
    testing_support::WriteFile(steam.Path() / "steamapps" / "libraryfolders.vdf",
                               tool_testing::LibraryFolders({PathText(library)}));
    const tool_testing::SteamPathValue value(steam.Path());

    testing_support::TempDir elsewhere;
    Child child(Quoted(release.path() / "ostrelle.exe"), elsewhere.Path(), kOwnConsole);
    const std::string& asked = child.ReadUntil("Press Enter to install");
    ASSERT_TRUE(Holds(asked, "Press Enter to install")) << asked;
    EXPECT_TRUE(Holds(asked, "Ostrelle goes into the game folder")) << asked;
    EXPECT_TRUE(Holds(asked, "  " + PathText(game.path()))) << asked;
    EXPECT_FALSE(fs::exists(game.path() / "Ostrelle.asi")) << "installed before Enter";
    child.Write("\r\n");
    const std::string& shown = child.ReadUntil(kPrompt);
    ASSERT_TRUE(Holds(shown, kPrompt)) << shown;
    EXPECT_TRUE(child.Running(300)) << "the window closed without waiting for Enter";
    child.Write("\r\n");
    EXPECT_EQ(child.Wait(), 0u) << shown;
    EXPECT_TRUE(Holds(shown, "Ostrelle.asi  copied")) << shown;
    EXPECT_TRUE(Holds(shown, "all is well")) << shown;
    for (const char* name : {"Ostrelle.asi", "Ostrelle.ini", "ostrelle.exe"}) {
        EXPECT_EQ(ReadBytes(game.path() / name), ReadBytes(release.path() / name)) << name;
    }
}

}  // namespace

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

// The release, built files in a folder of their own, and the game without
// Ostrelle in the library of a Steam folder named in the registry.
class DoubleClickInRelease : public testing::Test {
  protected:
    DoubleClickInRelease()
        : release_(PathFromUtf8(kReleaseDir)), game_(tool_testing::InLibrary(kGameDir)) {
        release_.Remove("RDR2.exe");
        release_.Remove("ScriptHookRDR2.dll");
        release_.Remove("dinput8.dll");
        game_.Remove("Ostrelle.asi");
        game_.Remove("Ostrelle.ini");
        game_.Remove("ostrelle.exe");
        const fs::path library = tool_testing::RecordInLibrary(game_.path());
        fs::create_directories(steam_.Path() / "steamapps");
        testing_support::WriteFile(steam_.Path() / "steamapps" / "libraryfolders.vdf",
                                   tool_testing::LibraryFolders({PathText(library)}));
    }

    BuiltGameFolder release_;
    testing_support::TempDir steam_;
    BuiltGameFolder game_;
    tool_testing::SteamPathValue value_{steam_.Path()};
    testing_support::TempDir elsewhere_;
};

TEST_F(DoubleClickInRelease, InTheUnpackedReleaseInstallsIntoTheGameSteamHolds) {
    Child child(Quoted(release_.path() / "ostrelle.exe"), elsewhere_.Path(), kOwnConsole);
    const std::string& asked = child.ReadUntil("Press Enter to install");
    ASSERT_TRUE(Holds(asked, "Press Enter to install")) << asked;
    EXPECT_TRUE(Holds(asked, "Ostrelle goes into the game folder")) << asked;
    EXPECT_TRUE(Holds(asked, "  " + PathText(game_.path()))) << asked;
    EXPECT_FALSE(fs::exists(game_.path() / "Ostrelle.asi")) << "installed before Enter";
    child.Write("\r\n");
    const std::string& shown = child.ReadUntil(kPrompt);
    ASSERT_TRUE(Holds(shown, kPrompt)) << shown;
    EXPECT_TRUE(child.Running(300)) << "the window closed without waiting for Enter";
    child.Write("\r\n");
    EXPECT_EQ(child.Wait(), 0u) << shown;
    EXPECT_TRUE(Holds(shown, "Ostrelle.asi  copied")) << shown;
    EXPECT_TRUE(Holds(shown, "all is well")) << shown;
    for (const char* name : {"Ostrelle.asi", "Ostrelle.ini", "ostrelle.exe"}) {
        EXPECT_EQ(ReadBytes(game_.path() / name), ReadBytes(release_.path() / name)) << name;
    }
}

// A player who types no at the question installs nothing.
TEST_F(DoubleClickInRelease, AnswerNoInstallsNothing) {
    for (const char* answer : {"n\r\n", "no\r\n", "q\r\n"}) {
        Child child(Quoted(release_.path() / "ostrelle.exe"), elsewhere_.Path(), kOwnConsole);
        const std::string& asked = child.ReadUntil("Press Enter to install");
        ASSERT_TRUE(Holds(asked, "Press Enter to install")) << asked;
        child.Write(answer);
        const std::string& shown = child.ReadUntil(kPrompt);
        ASSERT_TRUE(Holds(shown, kPrompt)) << shown;
        child.Write("\r\n");
        EXPECT_EQ(child.Wait(), 3u) << shown;
        EXPECT_TRUE(Holds(shown, "nothing was installed")) << shown;
        for (const char* name : {"Ostrelle.asi", "Ostrelle.ini", "ostrelle.exe"}) {
            EXPECT_FALSE(fs::exists(game_.path() / name)) << answer << name;
        }
    }
}
}  // namespace

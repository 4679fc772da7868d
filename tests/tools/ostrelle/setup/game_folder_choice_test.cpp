// The folder the players' window opens on, from a system held in memory.
#include "ostrelle/setup/game_folder_choice.h"

#include <gtest/gtest.h>

#include "ostrelle/platform/memory_file_access.h"
#include "ostrelle/platform/memory_settings.h"
#include "tools/ostrelle/support/recorded_games.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::ChooseSetupFolder;
using ostrelle::tool::FolderOrigin;
using ostrelle::tool::MemoryFileAccess;
using ostrelle::tool::MemorySettings;
using ostrelle::tool::SetupFolder;

// Files and settings held in memory, with HOME set to the home folder under which kSteam lies.
class SetupFolderChoice : public testing::Test {
  protected:
    SetupFolderChoice() { settings_.SetEnvironment("HOME", "/home/ana"); }

    // Records a Steam copy of the game in both the files and the settings through the shared test
    // helper.
    void RecordSteamGame(const std::string& steam) {
        tool_testing::RecordSteamGame(files_, settings_, steam);
    }
    void RecordAnotherGame() { tool_testing::RecordAnotherGame(files_, settings_); }

    SetupFolder Choose(const fs::path& own) { return ChooseSetupFolder(files_, settings_, own); }

    MemoryFileAccess files_;
    MemorySettings settings_;
};

const char kSteam[] = "/home/ana/.local/share/Steam";
const char kSteamGame[] = "/home/ana/.local/share/Steam/steamapps/common/Red Dead Redemption 2";

// The program's own folder wins over a recorded Steam game, and its program file is found even
// with the name in different letter case.
TEST_F(SetupFolderChoice, ItsOwnFolderWhenThatHoldsTheGame) {
    RecordSteamGame(kSteam);
    files_.AddFile("/games/RDR2/rdr2.EXE", "MZ");
    const SetupFolder chosen = Choose("/games/RDR2");
    EXPECT_EQ(chosen.origin, FolderOrigin::OwnFolder);
    EXPECT_EQ(chosen.folder, fs::path("/games/RDR2"));
}

// The own folder holds only the module, so the one recorded game is chosen, and the list of found
// games names Steam as its source.
TEST_F(SetupFolderChoice, TheLaunchersGameWhenItsOwnHoldsNone) {
    RecordSteamGame(kSteam);
    files_.AddFile("/downloads/Ostrelle/Ostrelle.asi", "MZ");
    const SetupFolder chosen = Choose("/downloads/Ostrelle");
    EXPECT_EQ(chosen.origin, FolderOrigin::Launcher);
    ASSERT_TRUE(chosen.folder);
    EXPECT_EQ(chosen.folder->generic_string(), kSteamGame);
    ASSERT_EQ(chosen.found.size(), 1U);
    EXPECT_NE(chosen.found[0].where.find("Steam"), std::string::npos) << chosen.found[0].where;
}

// Two recorded copies give no choice: both are listed for the player to pick from.
TEST_F(SetupFolderChoice, SeveralAreOfferedAndNoneChosen) {
    RecordSteamGame(kSteam);
    RecordAnotherGame();
    const SetupFolder chosen = Choose("/downloads/Ostrelle");
    EXPECT_EQ(chosen.origin, FolderOrigin::Several);
    EXPECT_FALSE(chosen.folder);
    EXPECT_EQ(chosen.found.size(), 2U);
}

// A folder named RDR2.exe is no game.
TEST_F(SetupFolderChoice, NoneFoundLeavesBrowsing) {
    // Only a folder exists under the program's name, so nothing is found and the player is left to
    // browse.
    files_.AddFolder("/downloads/Ostrelle/RDR2.exe");
    const SetupFolder chosen = Choose("/downloads/Ostrelle");
    EXPECT_EQ(chosen.origin, FolderOrigin::None);
    EXPECT_FALSE(chosen.folder);
    EXPECT_TRUE(chosen.found.empty());
}

}  // namespace

// The window's look at a game folder and its Install and Uninstall, on files
// in memory: what the state line and the action's line say, and a folder
// that only an administrator may change.
#include "ostrelle/setup/setup_session.h"

#include <gtest/gtest.h>

#include "ostrelle/platform/memory_file_access.h"
#include "ostrelle/platform/memory_file_writer.h"
#include "ostrelle/platform/memory_settings.h"
#include "ostrelle/setup/setup_view.h"
#include "tools/ostrelle/support/install_modules.h"

namespace {

using ostrelle::tool::FolderLook;
using ostrelle::tool::FolderRights;
using ostrelle::tool::InstallAction;
using ostrelle::tool::InstallKind;
using ostrelle::tool::Intent;
using ostrelle::tool::MemoryFileAccess;
using ostrelle::tool::MemoryFileWriter;
using ostrelle::tool::MemorySettings;
using ostrelle::tool::ModuleState;
using ostrelle::tool::Obstacle;
using ostrelle::tool::SetupContext;

// The system's words for the denial, which the action's result line must repeat.
constexpr char kDeniedWords[] = "Access is denied. (5)";

class SetupSession : public testing::Test {
  protected:
    // A game folder holding version 1.0.1491.50 of the program, and a package folder holding the
    // module and settings to install.
    SetupSession() {
        files_.AddFile("/game/RDR2.exe", tool_testing::Pe({{1, 0, 1491, 50}}));
        files_.AddFile("/package/Ostrelle.asi", tool_testing::kNewModule);
        files_.AddFile("/package/Ostrelle.ini", tool_testing::kCleanIni);
    }

    // Each call builds a context over the same in-memory files, so what RunAction writes,
    // LookAtFolder then sees.
    SetupContext Context() {
        return {
            {files_, writer_, settings_, {"/package", std::nullopt, tool_testing::kToolVersion}},
            tool_testing::kToolVersion};
    }

    MemoryFileAccess files_;
    // writer_ is declared after files_, so files_ is built before the writer is given it.
    MemoryFileWriter writer_{files_};
    MemorySettings settings_;
};

// After Install the copied module reads as the same release as the tool, and the folder stays
// changeable.
TEST_F(SetupSession, InstallPutsTheModuleInAndSaysWhatItDid) {
    const SetupContext context = Context();
    EXPECT_EQ(LookAtFolder(context, "/game").install.module, ModuleState::NotInstalled);

    const auto done = RunAction(context, "/game", InstallKind::Install);
    EXPECT_EQ(done.said, "Installed: Ostrelle.asi copied, Ostrelle.ini copied.");
    EXPECT_EQ(files_.ReadWhole("/game/Ostrelle.asi"), tool_testing::kNewModule);

    const FolderLook look = LookAtFolder(context, "/game");
    EXPECT_EQ(look.install.module, ModuleState::SameRelease);
    EXPECT_TRUE(look.install.uninstall);
    EXPECT_EQ(look.rights, FolderRights::Change);
}

// Uninstall removes the module but leaves the player's settings byte for byte.
TEST_F(SetupSession, UninstallKeepsTheSettings) {
    files_.AddFile("/game/Ostrelle.asi", tool_testing::kOldModule);
    files_.AddFile("/game/Ostrelle.ini", "[General]\nENABLED=0\n");
    const auto done = RunAction(Context(), "/game", InstallKind::Uninstall);
    EXPECT_EQ(done.said, "Uninstalled: Ostrelle.asi removed, Ostrelle.ini kept.");
    EXPECT_FALSE(files_.ReadWhole("/game/Ostrelle.asi"));
    EXPECT_EQ(files_.ReadWhole("/game/Ostrelle.ini"), "[General]\nENABLED=0\n");
}

// As Program Files is to an account that is not an administrator's.
TEST_F(SetupSession, AFolderOnlyAnAdministratorMayChangeIsSaidAndOffered) {
    // Any add under /game now fails as denied, and that failure also makes the look report an
    // administrator-only folder.
    writer_.Obstruct("/game", Intent::Add, {Obstacle::AccessDenied, kDeniedWords});
    const SetupContext context = Context();
    const FolderLook look = LookAtFolder(context, "/game");
    EXPECT_EQ(look.rights, FolderRights::AdministratorOnly);
    // Install is still offered: the view turns it into the administrator's label instead of hiding
    // it.
    EXPECT_EQ(look.install.install, InstallAction::Install);
    const auto view = ViewOf(look);
    EXPECT_EQ(view.install, "&Install as administrator...");
    EXPECT_NE(view.state.find("Only an administrator may change this folder"), std::string::npos)
        << view.state;

    // RunAction itself does not elevate: it fails, says why in the system's words, and writes no
    // module.
    const auto done = RunAction(context, "/game", InstallKind::Install);
    EXPECT_TRUE(done.said.starts_with("Not installed: ")) << done.said;
    EXPECT_NE(done.said.find(kDeniedWords), std::string::npos) << done.said;
    EXPECT_FALSE(files_.ReadWhole("/game/Ostrelle.asi"));
}

// A folder with no game offers no action, and the view disables both buttons.
TEST_F(SetupSession, AFolderThatIsNoGameFolderOffersNoInstall) {
    const FolderLook look = LookAtFolder(Context(), "/nowhere");
    EXPECT_EQ(look.install.install, InstallAction::None);
    EXPECT_FALSE(ViewOf(look).installEnabled);
    EXPECT_FALSE(ViewOf(look).uninstallEnabled);
}

}  // namespace

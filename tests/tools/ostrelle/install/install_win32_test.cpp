// install and uninstall on Windows: a module the running game holds is left
// alone with one clear message, and ostrelle.exe goes beside the game.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "ostrelle/install/install.h"
#include "support/held_file_win32.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/game_folder.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::ActionName;
using ostrelle::tool::InstallRequest;
using ostrelle::tool::InstallRun;
using testing_support::FileNames;
using testing_support::HeldFile;
using testing_support::ReadBytes;
using tool_testing::GameFolder;
using tool_testing::Pe;

const std::string kNewModule = Pe({{2, 3, 4, 0}});
const std::string kOldModule = Pe({{2, 2, 0, 0}});
const std::string kTool = Pe({{2, 3, 4, 0}}) + "tool";

class InstallOnWindows : public testing::Test {
  protected:
    InstallOnWindows() {
        Write("Ostrelle.asi", kNewModule);
        Write("Ostrelle.ini", tool_testing::kCleanIni);
        Write("ostrelle.exe", kTool);
        game_.Put("Ostrelle.asi", kOldModule);
    }

    void Write(const char* name, std::string_view bytes) {
        testing_support::WriteFile(package_.Path() / name, bytes);
    }

    InstallRequest Request() const {
        InstallRequest request;
        request.game = game_.path();
        request.package = package_.Path();
        request.tool = package_.Path() / "ostrelle.exe";
        request.toolVersion = tool_testing::kToolVersion;
        return request;
    }

    std::map<std::string, std::string> Actions(const InstallRun& run) const {
        std::map<std::string, std::string> actions;
        for (const auto& file : run.files) {
            actions[file.name] = ActionName(file.action);
        }
        return actions;
    }

    GameFolder game_;
    testing_support::TempDir package_;
};

TEST_F(InstallOnWindows, CopiesTheToolBesideTheGameAndLeavesItWhenTheSame) {
    using ostrelle::tool::Install;
    const InstallRun first =
        Install(ostrelle::tool::SystemFileAccess(), ostrelle::tool::SystemFileWriter(), Request());
    EXPECT_EQ(first.error, "");
    EXPECT_EQ(Actions(first).at("ostrelle.exe"), "copied");
    EXPECT_EQ(ReadBytes(game_.path() / "ostrelle.exe"), kTool);

    const InstallRun again =
        Install(ostrelle::tool::SystemFileAccess(), ostrelle::tool::SystemFileWriter(), Request());
    EXPECT_EQ(Actions(again), (std::map<std::string, std::string>{{"Ostrelle.asi", "unchanged"},
                                                                  {"Ostrelle.ini", "kept"},
                                                                  {"ostrelle.exe", "unchanged"}}));

    Write("ostrelle.exe", kTool + "newer");
    const InstallRun newer =
        Install(ostrelle::tool::SystemFileAccess(), ostrelle::tool::SystemFileWriter(), Request());
    EXPECT_EQ(Actions(newer).at("ostrelle.exe"), "replaced");
    EXPECT_EQ(ReadBytes(game_.path() / "ostrelle.exe"), kTool + "newer");
}

// Held as a game holds the modules it loaded: without write or delete
// sharing. Neither command touches any file then.
TEST_F(InstallOnWindows, AModuleInUseIsRefusedWithNothingChanged) {
    const auto names = FileNames(game_.path());
    for (const bool uninstall : {false, true}) {
        SCOPED_TRACE(uninstall ? "uninstall" : "install");
        HeldFile held(game_.path() / "Ostrelle.asi", FILE_SHARE_READ);
        const InstallRun run =
            uninstall ? ostrelle::tool::Uninstall(ostrelle::tool::SystemFileAccess(),
                                                  ostrelle::tool::SystemFileWriter(), Request())
                      : ostrelle::tool::Install(ostrelle::tool::SystemFileAccess(),
                                                ostrelle::tool::SystemFileWriter(), Request());
        EXPECT_NE(run.error.find("close the game first"), std::string::npos) << run.error;
        EXPECT_EQ(run.ExitStatus(), 3);
        EXPECT_TRUE(run.files.empty());
        EXPECT_EQ(FileNames(game_.path()), names);
        EXPECT_EQ(ReadBytes(game_.path() / "Ostrelle.asi"), kOldModule);
    }
}

}  // namespace

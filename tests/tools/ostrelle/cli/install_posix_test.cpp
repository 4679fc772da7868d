// ostrelle install and uninstall with the game in two Steam libraries, found
// through HOME as on Linux: a person at the console picks one by number; a
// script, or --json, is never asked, and nothing is changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ostrelle/common/json.h"
#include "ostrelle/common/paths.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"
#include "tools/ostrelle/support/game_folder.h"
#include "tools/ostrelle/support/steam_files.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::PathText;
using tool_testing::GameFolder;

class TwoSteamLibraries : public testing::Test {
  protected:
    // Fixture that points HOME at a temporary home whose Steam library list names two game
    // folders, and restores HOME afterwards. As the tests below rely on, both folders start with
    // Ostrelle.asi in place.
    TwoSteamLibraries() {
        // Keep the earlier HOME, if there was one, so that the destructor can put it back or unset
        // it.
        if (const char* home = std::getenv("HOME")) {
            previousHome_ = home;
        }
        ::setenv("HOME", home_.Path().c_str(), 1);
        std::vector<std::string> libraries;
        // Exactly two games are made: the tests expect two entries in "found" and answer "2" to
        // pick the second.
        for (int at = 0; at < 2; ++at) {
            // std::list never moves an element that is already stored, so adding the second game
            // leaves the first where it is, and games_.front() and back() stay valid.
            const GameFolder& game =
                games_.emplace_back(OSTRELLE_VERSION, tool_testing::InLibrary());
            libraries.push_back(PathText(tool_testing::RecordInLibrary(game.path())));
        }
        // This is the Steam folder under the fake HOME, where the tool looks on Linux; the single
        // libraryfolders.vdf here lists both libraries.
        const fs::path steam = home_.Path() / ".local" / "share" / "Steam" / "steamapps";
        fs::create_directories(steam);
        testing_support::WriteFile(steam / "libraryfolders.vdf",
                                   tool_testing::LibraryFolders(libraries));
    }
    // Putting HOME back stops the fake home from leaking into later tests in the same process.
    ~TwoSteamLibraries() override {
        if (previousHome_) {
            ::setenv("HOME", previousHome_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }

    // Output goes into out_ and err_. A null answers stream stands for a run with no console to
    // ask, as the second test uses it.
    int Run(const std::vector<std::string>& args, std::istream* answers) {
        return tool_testing::Cli(args, out_, err_, answers);
    }

    bool HasModule(const GameFolder& game) const {
        return fs::exists(game.path() / "Ostrelle.asi");
    }

    testing_support::TempDir home_;
    std::optional<std::string> previousHome_;
    std::list<GameFolder> games_;
    std::string out_;
    std::string err_;
};

// The answer "2" picks the second of the numbered folders. Only games_.back() loses its module;
// the first folder keeps it.
TEST_F(TwoSteamLibraries, APersonPicksOneByNumber) {
    std::istringstream answers("2\n");
    EXPECT_EQ(Run({"uninstall"}, &answers), 0) << out_ << err_;
    EXPECT_NE(out_.find("  1. " + PathText(games_.front().path())), std::string::npos) << out_;
    EXPECT_NE(out_.find("ostrelle uninstall: game folder " + PathText(games_.back().path())),
              std::string::npos)
        << out_;
    EXPECT_TRUE(HasModule(games_.front()));
    EXPECT_FALSE(HasModule(games_.back()));
}

TEST_F(TwoSteamLibraries, NobodyAskedWithoutAConsoleOrWithJson) {
    // Both runs are checked in one loop. The --json run is given answers it could read, yet it
    // must still not ask.
    for (const bool json : {false, true}) {
        std::istringstream answers("2\n");
        std::vector<std::string> args = {"uninstall"};
        if (json) {
            args.push_back("--json");
        }
        // Both runs end with status 3 and no choice made.
        EXPECT_EQ(Run(args, json ? &answers : nullptr), 3);
        if (json) {
            // Scripts get the folders found, to choose one themselves.
            const auto report = ostrelle::tool::Json::parse(out_);
            // No folder was chosen. The report lists both folders found, in the same order as the
            // numbered list.
            EXPECT_TRUE(report["folder"].is_null());
            ASSERT_EQ(report["found"].size(), 2u);
            EXPECT_EQ(report["found"][1]["folder"], PathText(games_.back().path()));
            EXPECT_EQ(report["exitStatus"], 3);
        } else {
            // Without --json nothing goes to standard output; the explanation goes to err_.
            EXPECT_EQ(out_, "");
        }
        EXPECT_NE(err_.find("found the game in more than one folder"), std::string::npos) << err_;
        EXPECT_NE(err_.find("name the one to use: ostrelle uninstall GAME_FOLDER"),
                  std::string::npos)
            << err_;
        // Nothing was changed: both folders still hold the module.
        EXPECT_TRUE(HasModule(games_.front()));
        EXPECT_TRUE(HasModule(games_.back()));
    }
}

}  // namespace

// What the program does when it starts: a command from its arguments; on a
// double-click, doctor in the game folder, or, in the unpacked release, an
// install into the game it finds, after the player's Enter.
#include "ostrelle/cli/start.h"

#include <gtest/gtest.h>

#include <list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ostrelle/common/paths.h"
#include "ostrelle/platform/memory_settings.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"
#include "tools/ostrelle/support/game_folder.h"
#include "tools/ostrelle/support/steam_files.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::ChooseStart;
using ostrelle::tool::PathText;
using ostrelle::tool::ProgramIn;
using ostrelle::tool::RegistryRoot;
using ostrelle::tool::StartAction;
using ostrelle::tool::ToolSystem;
using testing_support::ReadBytes;
using tool_testing::GameFolder;
using tool_testing::Pe;

// Every double-click run ends with this text; the program then waits for one more line before its
// window closes.
constexpr char kClose[] = "\nPress Enter to close this window.";

// The parent folders are made first because steam_/steamapps does not exist before the first
// InstallGame call.
void Put(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    testing_support::WriteFile(file, bytes);
}

// Only zero arguments together with exactly one console process counts as a double-click. In that
// case the place decides the action: doctor in the game folder, install anywhere else. Any
// argument, no console, or two or more console processes runs a command instead.
TEST(Start, DecidesFromArgumentsTheConsoleAndTheFolder) {
    constexpr ProgramIn kGame = ProgramIn::GameFolder;
    constexpr ProgramIn kElsewhere = ProgramIn::Elsewhere;
    const struct {
        std::size_t arguments;
        std::size_t consoleProcesses;
        ProgramIn place;
        StartAction expected;
    } cases[] = {
        {0, 1, kGame, StartAction::DoctorThenWait},        // Explorer, in the game folder
        {0, 1, kElsewhere, StartAction::InstallThenWait},  // Explorer, in the unpacked release
        {0, 0, kElsewhere, StartAction::RunCommand},       // no console at all
        {0, 2, kGame, StartAction::RunCommand},            // under a command prompt
        {0, 3, kElsewhere, StartAction::RunCommand},
        {1, 1, kGame, StartAction::RunCommand},
        {1, 1, kElsewhere, StartAction::RunCommand},
        {1, 2, kElsewhere, StartAction::RunCommand},
    };
    // On failure, the case's inputs are printed so the failing row can be found.
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseStart(c.arguments, c.consoleProcesses, c.place), c.expected)
            << c.arguments << " " << c.consoleProcesses << " "
            << (c.place == kGame ? "in the game folder" : "elsewhere");
    }
}

// A made-up machine: a Steam folder in a home folder, found through HOME on
// Linux and through the registry on Windows; the unpacked release elsewhere.
class DoubleClick : public testing::Test {
  protected:
    // The Steam folder is named both through HOME and through the SteamPath registry value in
    // settings_, so either lookup finds steam_. The release holds an Ostrelle.asi stamped with the
    // parts of OSTRELLE_VERSION, a clean ini, and an exe.
    DoubleClick() {
        steam_ = home_.Path() / ".local" / "share" / "Steam";
        settings_.SetEnvironment("HOME", PathText(home_.Path()));
        settings_.SetRegistryString(RegistryRoot::CurrentUser, "Software\\Valve\\Steam",
                                    "SteamPath", PathText(steam_));
        release_.Write("Ostrelle.asi",
                       tool_testing::OstrellePe(
                           ostrelle::tool::ParseFileVersion(OSTRELLE_VERSION).value().parts));
        release_.Write("Ostrelle.ini", tool_testing::kCleanIni);
        release_.Write("ostrelle.exe", Pe(std::nullopt));
    }

    // The game, without Ostrelle, in a new library of the Steam folder.
    GameFolder& InstallGame() {
        // Each game starts without Ostrelle.asi and Ostrelle.ini, so an install has work to do and
        // its result can be seen.
        GameFolder& game = games_.emplace_back(OSTRELLE_VERSION, tool_testing::InLibrary());
        game.Remove("Ostrelle.asi");
        game.Remove("Ostrelle.ini");
        libraries_.push_back(PathText(tool_testing::RecordInLibrary(game.path())));
        // The whole file is rewritten each time with every library recorded so far, so a second
        // call makes two games visible at once.
        Put(steam_ / "steamapps" / "libraryfolders.vdf", tool_testing::LibraryFolders(libraries_));
        return game;
    }

    // A person at the console, in the unpacked release.
    ToolSystem System(std::ostream& out, std::ostream& err, std::istream& in) {
        // The last brace places the program in release_; a test can move it with program.folder,
        // as the doctor test does.
        return {ostrelle::tool::SystemFileAccess(),
                ostrelle::tool::SystemFileWriter(),
                settings_,
                {out, err, in, ostrelle::tool::Interactive::Yes},
                {release_.Path(), release_.Path(), std::nullopt}};
    }

    // The program runs with no arguments, as a double-click starts it. consoleProcesses defaults
    // to 1, the double-click case.
    int Start(const std::string& input, std::size_t consoleProcesses = 1) {
        std::ostringstream out;
        std::ostringstream err;
        std::istringstream in(input);
        const int status = ostrelle::tool::RunProgram({}, consoleProcesses, System(out, err, in));
        out_ = out.str();
        err_ = err.str();
        // Whatever input is left unread goes into unread_. This shows how many lines the program
        // took: each test's trailing "not read" must remain.
        std::getline(in, unread_);
        return status;
    }

    testing_support::TempDir home_;
    testing_support::TempDir release_;
    fs::path steam_;
    std::vector<std::string> libraries_;
    std::list<GameFolder> games_;
    ostrelle::tool::MemorySettings settings_;
    std::string out_;
    std::string err_;
    std::string unread_;
};

// Doctor is run once through Cli so that the double-click output and status can be compared with
// it.
TEST_F(DoubleClick, InTheGameFolderRunsDoctorThenWaitsForOneLine) {
    const GameFolder game(OSTRELLE_VERSION);
    std::string doctorOut;
    std::string doctorErr;
    const int doctorStatus =
        tool_testing::Cli({"doctor", PathText(game.path())}, doctorOut, doctorErr);
    std::ostringstream out;
    std::ostringstream err;
    // There is one empty line for the close wait. "not read" must still be in the stream
    // afterwards.
    std::istringstream in("\nnot read\n");
    ToolSystem system = System(out, err, in);
    // With the program in the game folder, ChooseStart picks doctor rather than install.
    system.program.folder = game.path();
    EXPECT_EQ(ostrelle::tool::RunProgram({}, 1, system), doctorStatus);
    EXPECT_TRUE(out.str().starts_with("ostrelle checks the folder it sits in.")) << out.str();
    EXPECT_NE(out.str().find(doctorOut), std::string::npos) << out.str();
    EXPECT_TRUE(out.str().ends_with(kClose)) << out.str();
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "not read");
}

TEST_F(DoubleClick, ElsewhereInstallsIntoTheGameFoundAfterEnter) {
    const GameFolder& game = InstallGame();
    // The first empty line answers the install question and the second answers the close wait,
    // which leaves "not read".
    const int status = Start("\n\nnot read\n");
    EXPECT_EQ(err_, "");
    EXPECT_TRUE(out_.starts_with("ostrelle installs Ostrelle into the game.")) << out_;
    EXPECT_NE(out_.find("Ostrelle goes into the game folder\n  " + PathText(game.path()) +
                        "\n(found by Steam library "),
              std::string::npos)
        << out_;
    EXPECT_NE(out_.find("Press Enter to install"), std::string::npos) << out_;
    EXPECT_NE(out_.find("  Ostrelle.asi  copied\n"), std::string::npos) << out_;
    EXPECT_NE(out_.find(" doctor: "), std::string::npos) << out_;
    EXPECT_TRUE(out_.ends_with(kClose)) << out_;
    EXPECT_EQ(unread_, "not read");
    EXPECT_EQ(ReadBytes(game.path() / "Ostrelle.asi"), ReadBytes(release_.Path() / "Ostrelle.asi"));
    EXPECT_EQ(ReadBytes(game.path() / "Ostrelle.ini"), tool_testing::kCleanIni);
    // The doctor's status, a warning of Proton's among it on Linux.
    ostrelle::tool::FileAccess& files = ostrelle::tool::SystemFileAccess();
    // The expected status comes from running the doctor directly on the installed folder, with the
    // same Steam launch lookup.
    EXPECT_EQ(status, ostrelle::tool::Diagnose(
                          files, game.path(), OSTRELLE_VERSION,
                          ostrelle::tool::FindSteamLaunch(files, settings_, game.path()))
                          .ExitStatus());
}

// Without the player's Enter, as when the input ends, nothing is written.
TEST_F(DoubleClick, NothingInstalledWithoutEnter) {
    const GameFolder& game = InstallGame();
    // Input that ends before any answer counts as a refusal: status 3, and nothing is copied.
    EXPECT_EQ(Start(""), 3);
    EXPECT_NE(out_.find("nothing was installed"), std::string::npos) << out_;
    EXPECT_FALSE(fs::exists(game.path() / "Ostrelle.asi"));
    EXPECT_TRUE(out_.ends_with(kClose)) << out_;
}

// Only Enter alone, or y or yes, installs: an answer that means no, or
// anything else typed, stops with nothing written.
TEST_F(DoubleClick, InstallsOnlyOnEnterOrYes) {
    const struct {
        const char* answer;
        bool installs;
    } cases[] = {
        {"\n", true},   {"\r\n", true},    {"y\n", true},     {"YES\r\n", true},
        {"n\n", false}, {"no\n", false},   {"q\n", false},    {"N\r\n", false},
        {" \n", false}, {"yess\n", false}, {"stop\n", false}, {"\x1b\n", false},
    };
    for (const auto& c : cases) {
        GameFolder& game = InstallGame();
        // The extra "\n" answers the close wait after the case's own answer.
        const int status = Start(std::string(c.answer) + "\n");
        EXPECT_EQ(fs::exists(game.path() / "Ostrelle.asi"), c.installs) << c.answer;
        EXPECT_EQ(fs::exists(game.path() / "Ostrelle.ini"), c.installs) << c.answer;
        if (!c.installs) {
            EXPECT_EQ(status, 3) << c.answer;
            EXPECT_NE(out_.find("nothing was installed"), std::string::npos) << out_;
        }
        EXPECT_TRUE(out_.ends_with(kClose)) << out_;
        // Clearing both lists lets the next InstallGame write a library file with a single game.
        // With several games the program would ask which one first, as in AsksWhichOfSeveralGames.
        games_.clear();
        libraries_.clear();
    }
}

// Started alone from inside the zip, the program has no release beside it:
// it says so before it asks for anything.
TEST_F(DoubleClick, AnIncompleteReleaseIsRefusedBeforeTheQuestion) {
    const GameFolder& game = InstallGame();
    // Removing Ostrelle.asi from the release makes it incomplete.
    fs::remove(release_.Path() / "Ostrelle.asi");
    EXPECT_EQ(Start("\n"), 3);
    EXPECT_NE(err_.find("the package has no Ostrelle.asi"), std::string::npos) << err_;
    EXPECT_EQ(out_.find("Press Enter to install"), std::string::npos) << out_;
    EXPECT_FALSE(fs::exists(game.path() / "Ostrelle.asi"));
    EXPECT_TRUE(out_.ends_with(kClose)) << out_;
}

TEST_F(DoubleClick, AsksWhichOfSeveralGames) {
    const GameFolder& first = InstallGame();
    const GameFolder& second = InstallGame();
    // 7 is out of range, so the program reports it and asks again. 2 picks the second game, the
    // next empty line confirms the install, and the last one answers the close wait.
    Start("7\n2\n\n\n");
    EXPECT_NE(out_.find("  1. " + PathText(first.path())), std::string::npos) << out_;
    EXPECT_NE(out_.find("  2. " + PathText(second.path())), std::string::npos) << out_;
    EXPECT_NE(out_.find("7 is not one of the numbers 1 to 2"), std::string::npos) << out_;
    EXPECT_NE(out_.find("Ostrelle goes into the game folder\n  " + PathText(second.path())),
              std::string::npos)
        << out_;
    EXPECT_TRUE(fs::exists(second.path() / "Ostrelle.asi"));
    EXPECT_FALSE(fs::exists(first.path() / "Ostrelle.asi"));
}

TEST_F(DoubleClick, SaysWhereItLookedWhenNoGameIsFound) {
    // No game was installed, so no libraryfolders.vdf exists and nothing can be found.
    EXPECT_EQ(Start("\n"), 3);
    EXPECT_NE(err_.find("found no game folder; looked at:"), std::string::npos) << err_;
    EXPECT_TRUE(out_.ends_with(kClose)) << out_;
}

TEST_F(DoubleClick, UnderACommandPromptPrintsTheUsage) {
    InstallGame();
    // Zero or two console processes mean no double-click, so having no arguments is a usage error
    // with status 2.
    for (const std::size_t processes : {std::size_t{0}, std::size_t{2}}) {
        EXPECT_EQ(Start("not read\n", processes), 2);
        EXPECT_EQ(out_, "");
        EXPECT_NE(err_.find("ostrelle: no command"), std::string::npos) << err_;
        EXPECT_NE(err_.find("usage: ostrelle doctor"), std::string::npos) << err_;
        EXPECT_EQ(unread_, "not read");  // nothing was waited for
    }
}

}  // namespace

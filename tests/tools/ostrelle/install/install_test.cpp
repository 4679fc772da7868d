// install and uninstall on real folders: what each file's action is, that an
// Ostrelle.ini is never written, that a refusal changes nothing, and the JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ostrelle/common/json.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/install/install.h"
#include "ostrelle/platform/memory_file_access.h"
#include "ostrelle/platform/memory_file_writer.h"
#include "ostrelle/platform/memory_settings.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/game_folder.h"
#include "tools/ostrelle/support/install_modules.h"
#include "tools/ostrelle/support/recorded_games.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::ActionName;
using ostrelle::tool::DoctorReport;
using ostrelle::tool::InstallReport;
using ostrelle::tool::InstallRequest;
using ostrelle::tool::Json;
using testing_support::FileNames;
using testing_support::ReadBytes;
using tool_testing::GameFolder;
using tool_testing::kNewModule;
using tool_testing::kOldModule;
using tool_testing::kToolVersion;
using tool_testing::Pe;

// The package's ini uses LF endings, and the player's uses CRLF with a leading comment and
// ENABLED=0, so a kept file and a copied one differ byte for byte.
constexpr char kShippedIni[] = "[General]\nENABLED=1\n[Weapons]\nList=\nWEAPON_BOW\n";
constexpr char kPlayersIni[] = "; mine\r\n[General]\r\nENABLED=0\r\n";

// Every file under a folder with its bytes: what a refusal must leave alone.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    // Keys are paths relative to the folder with forward slashes, such as "scripts/Ostrelle.asi".
    // Only regular files are listed, so folders themselves are not compared.
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            contents[fs::relative(entry.path(), folder).generic_string()] = ReadBytes(entry.path());
        }
    }
    return contents;
}

// name → action, as the run reports them.
std::map<std::string, std::string> Actions(const InstallReport& run) {
    // Keyed by name, so the order of the report's list does not matter, and a name reported twice
    // keeps only its last action.
    std::map<std::string, std::string> actions;
    for (const auto& file : run.files) {
        actions[file.name] = ActionName(file.action);
    }
    return actions;
}

class Install : public testing::Test {
  protected:
    // Starts from a GameFolder as built, with its Ostrelle.asi and Ostrelle.ini removed, and a
    // package holding the new module and the shipped ini.
    Install() {
        package_.Put("Ostrelle.asi", kNewModule);
        package_.Put("Ostrelle.ini", kShippedIni);
        game_.Remove("Ostrelle.asi");
        game_.Remove("Ostrelle.ini");
    }

    // found is left unset. In that case SaysWhereTheFolderCameFrom expects the report to say the
    // folder came from the command line.
    InstallRequest Request(bool dryRun = false) const {
        InstallRequest request;
        request.game = game_.path();
        request.package.folder = package_.path();
        request.dryRun = dryRun;
        request.package.toolVersion = kToolVersion;
        return request;
    }
    // Runs against the real file system, with the folders the fixture made.
    InstallReport Run(bool dryRun = false) {
        return ostrelle::tool::Install(ostrelle::tool::SystemFileAccess(),
                                       ostrelle::tool::SystemFileWriter(), Request(dryRun));
    }
    InstallReport RunUninstall(bool dryRun = false) {
        return ostrelle::tool::Uninstall(ostrelle::tool::SystemFileAccess(),
                                         ostrelle::tool::SystemFileWriter(), Request(dryRun));
    }

    // A package folder: a game folder's stand-in with everything taken out.
    struct Package {
        // The folder lasts as long as the fixture.
        testing_support::TempDir folder;
        const fs::path& path() const { return folder.Path(); }
        void Put(const fs::path& name, std::string_view bytes) {
            testing_support::WriteFile(path() / name, bytes);
        }
    };

    GameFolder game_;
    Package package_;
};

// The report names how the folder was found: a folder a launcher recorded
// reads differently from one the player named.
TEST_F(Install, SaysWhereTheFolderCameFrom) {
    // A dry run, so checking the wording changes nothing on disk.
    EXPECT_NE(ostrelle::tool::FormatInstall(Run(true)).find(" (from the command line)\n"),
              std::string::npos);
    InstallRequest request = Request(true);
    // Pairs the folder's text with where it was found. That text then shows in parentheses after
    // "from" and as found[0].where in the JSON.
    request.found = {{ostrelle::tool::PathText(game_.path()), "Steam library /home/ana/Steam"}};
    const InstallReport run = ostrelle::tool::Install(ostrelle::tool::SystemFileAccess(),
                                                      ostrelle::tool::SystemFileWriter(), request);
    const std::string text = ostrelle::tool::FormatInstall(run);
    EXPECT_NE(text.find(" (from Steam library /home/ana/Steam)\n"), std::string::npos) << text;
    EXPECT_EQ(Json::parse(ostrelle::tool::FormatInstallJson(run))["found"][0]["where"],
              "Steam library /home/ana/Steam");
}

TEST_F(Install, CopiesBothFilesIntoAFreshFolder) {
    const InstallReport run = Run();
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(Actions(run), (std::map<std::string, std::string>{{"Ostrelle.asi", "copied"},
                                                                {"Ostrelle.ini", "copied"}}));
    EXPECT_EQ(ReadBytes(game_.path() / "Ostrelle.asi"), kNewModule);
    EXPECT_EQ(ReadBytes(game_.path() / "Ostrelle.ini"), kShippedIni);
    ASSERT_TRUE(run.doctor);
    // Install's exit status follows the doctor run that comes after it, and the doctor finds
    // nothing missing once both files are copied.
    EXPECT_EQ(run.ExitStatus(), run.doctor->ExitStatus());
    EXPECT_EQ(run.doctor->Missing(), 0);
    // The copy leaves no "Ostrelle.asi.new" behind.
    EXPECT_EQ(FileNames(game_.path()).count("Ostrelle.asi.new"), 0u);
}

// Whatever the module in the folder is, the player's Ostrelle.ini stays
// byte for byte, and the doctor's check of it is shown.
TEST_F(Install, ReplacesAnOlderModuleAndLeavesAnIdenticalOne) {
    // present is the module already in the folder, and action is what the report should call the
    // module's handling.
    struct Case {
        const char* name;
        std::string present;
        const char* action;
    };
    for (const Case& c :
         {Case{"older", kOldModule, "replaced"}, Case{"identical", kNewModule, "unchanged"}}) {
        SCOPED_TRACE(c.name);
        // Put overwrites the previous case's files, so each case starts from its own module and
        // the player's ini.
        game_.Put("Ostrelle.asi", c.present);
        game_.Put("Ostrelle.ini", kPlayersIni);
        const InstallReport run = Run();
        EXPECT_EQ(run.error, "");
        EXPECT_EQ(Actions(run), (std::map<std::string, std::string>{{"Ostrelle.asi", c.action},
                                                                    {"Ostrelle.ini", "kept"}}));
        EXPECT_EQ(ReadBytes(game_.path() / "Ostrelle.asi"), kNewModule);
        EXPECT_EQ(ReadBytes(game_.path() / "Ostrelle.ini"), kPlayersIni);
        ASSERT_TRUE(run.doctor && run.doctor->check);
        // The player's ini has ENABLED=0, and the doctor's check of the kept ini is expected to
        // show "disabled" in the text report.
        EXPECT_NE(ostrelle::tool::FormatInstall(run).find("disabled"), std::string::npos)
            << ostrelle::tool::FormatInstall(run);
        EXPECT_EQ(FileNames(game_.path()).count("Ostrelle.asi.new"), 0u);
    }
}

// The module keeps the name it has in the folder, whatever its case.
TEST_F(Install, ReplacesTheModuleUnderTheNameItHas) {
    // The fixture removed Ostrelle.asi, so the upper-case file is the only module. Both the report
    // and the file keep the name "OSTRELLE.ASI".
    game_.Put("OSTRELLE.ASI", kOldModule);
    const InstallReport run = Run();
    EXPECT_EQ(Actions(run).at("OSTRELLE.ASI"), "replaced");
    EXPECT_EQ(ReadBytes(game_.path() / "OSTRELLE.ASI"), kNewModule);
}

TEST_F(Install, DryRunChangesNothing) {
    game_.Put("Ostrelle.asi", kOldModule);
    // The snapshot comes after Put, so any write or removal by the dry run would show.
    const auto before = Contents(game_.path());
    const InstallReport run = Run(true);
    EXPECT_EQ(run.error, "");
    // The dry run reports the actions it would take, replacing the older module and copying the
    // missing ini, without taking them.
    EXPECT_EQ(Actions(run), (std::map<std::string, std::string>{{"Ostrelle.asi", "replaced"},
                                                                {"Ostrelle.ini", "copied"}}));
    EXPECT_EQ(Contents(game_.path()), before);
    EXPECT_NE(ostrelle::tool::FormatInstall(run).find("dry run: nothing was changed"),
              std::string::npos);
}

// Each refusal says why, exits 3 and leaves both folders as they were.
TEST_F(Install, RefusesWithoutChangingAnything) {
    struct Case {
        const char* name;
        // spoil gets the package as a path because Package is no GameFolder. says is a substring
        // expected in the error.
        std::function<void(GameFolder& game, const fs::path& package)> spoil;
        const char* says;
    };
    const Case cases[] = {
        {"no game", [](GameFolder& game, const fs::path&) { game.Remove("RDR2.exe"); },
         "holds no RDR2.exe"},
        {"game is a folder", [](GameFolder& game, const fs::path&) { game.MakeFolder("RDR2.exe"); },
         "holds no RDR2.exe"},
        {"no module in the package",
         [](GameFolder&, const fs::path& package) { fs::remove(package / "Ostrelle.asi"); },
         "the package has no Ostrelle.asi"},
        {"no ini in the package",
         [](GameFolder&, const fs::path& package) { fs::remove(package / "Ostrelle.ini"); },
         "the package has no Ostrelle.ini"},
        {"module is no library",
         [](GameFolder&, const fs::path& package) {
             // The bytes start with "MZ" but are far too short to be a library.
             testing_support::WriteFile(package / "Ostrelle.asi", "MZ not");
         },
         "is no Windows library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the same start, undoing whatever the previous case's spoil removed or
        // replaced.
        game_.Remove("RDR2.exe");
        game_.Put("RDR2.exe", Pe({{1, 0, 1491, 50}}));
        package_.Put("Ostrelle.asi", kNewModule);
        package_.Put("Ostrelle.ini", kShippedIni);
        game_.Put("Ostrelle.asi", kOldModule);
        c.spoil(game_, package_.path());
        // Both folders are recorded after the spoil, so the run is checked against the spoiled
        // state.
        const auto game = Contents(game_.path());
        const auto package = Contents(package_.path());
        const InstallReport run = Run();
        EXPECT_NE(run.error.find(c.says), std::string::npos) << run.error;
        EXPECT_EQ(run.ExitStatus(), 3);
        EXPECT_TRUE(run.files.empty());
        EXPECT_EQ(Contents(game_.path()), game);
        EXPECT_EQ(Contents(package_.path()), package);
    }
}

TEST_F(Install, UninstallRemovesTheModuleAndItsCopiesAndKeepsTheIni) {
    game_.Put("Ostrelle.asi", kNewModule);
    game_.Put("scripts/Ostrelle.asi", kNewModule);
    game_.Put("Ostrelle.ini", kPlayersIni);
    // The dry run comes first. It reports removing both modules and keeping the ini, yet leaves
    // the scripts copy in place.
    const InstallReport dry = RunUninstall(true);
    EXPECT_EQ(Actions(dry), (std::map<std::string, std::string>{{"Ostrelle.asi", "removed"},
                                                                {"scripts/Ostrelle.asi", "removed"},
                                                                {"Ostrelle.ini", "kept"}}));
    EXPECT_TRUE(fs::exists(game_.path() / "scripts/Ostrelle.asi"));

    const InstallReport run = RunUninstall();
    EXPECT_EQ(run.error, "");
    // The real run must report exactly what the dry run did.
    EXPECT_EQ(Actions(run), Actions(dry));
    EXPECT_EQ(run.ExitStatus(), 0);
    EXPECT_FALSE(fs::exists(game_.path() / "Ostrelle.asi"));
    EXPECT_FALSE(fs::exists(game_.path() / "scripts/Ostrelle.asi"));
    EXPECT_EQ(ReadBytes(game_.path() / "Ostrelle.ini"), kPlayersIni);
    EXPECT_NE(ostrelle::tool::FormatInstall(run).find("your settings stay"), std::string::npos);
}

// Alone in scripts/, the module still loads: uninstall takes it out there,
// but leaves one put away elsewhere.
TEST_F(Install, UninstallRemovesTheModuleFromScriptsAlone) {
    // The module is already gone, so only Scripts/ holds one, spelled with a capital S; the report
    // keeps that spelling.
    game_.Remove("Ostrelle.asi");
    game_.Put("Scripts/Ostrelle.asi", kNewModule);
    EXPECT_EQ(Actions(RunUninstall()),
              (std::map<std::string, std::string>{{"Scripts/Ostrelle.asi", "removed"}}));
    EXPECT_FALSE(fs::exists(game_.path() / "Scripts/Ostrelle.asi"));

    // A copy under backup/ is left alone: the report is empty and the file stays.
    game_.Put("backup/Ostrelle.asi", kNewModule);
    EXPECT_TRUE(RunUninstall().files.empty());
    EXPECT_TRUE(fs::exists(game_.path() / "backup/Ostrelle.asi"));
}

// Without Ostrelle.asi, every copy the loader would load goes, whatever it is
// called; a file under the module's name that is not Ostrelle stays.
TEST_F(Install, UninstallRemovesEveryCopyTheLoaderLoads) {
    game_.Remove("Ostrelle.asi");
    game_.Put("Ostrelle - Copy.asi", kNewModule);
    game_.Put("scripts/Ostrelle (1).asi", kNewModule);
    game_.Put("Ostrelle_old.asi", kOldModule);
    // A library that is not Ostrelle stays and is not reported at all.
    game_.Put("Other.asi", Pe({{1, 0, 0, 0}}));
    const InstallReport run = RunUninstall();
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(Actions(run),
              (std::map<std::string, std::string>{{"Ostrelle - Copy.asi", "removed"},
                                                  {"scripts/Ostrelle (1).asi", "removed"},
                                                  {"Ostrelle_old.asi", "removed"}}));
    EXPECT_EQ(FileNames(game_.path()).count("Ostrelle - Copy.asi"), 0u);
    EXPECT_FALSE(fs::exists(game_.path() / "scripts/Ostrelle (1).asi"));
    EXPECT_FALSE(fs::exists(game_.path() / "Ostrelle_old.asi"));
    EXPECT_TRUE(fs::exists(game_.path() / "Other.asi"));

    // The other copies are gone by now, so a file under the module's own name that is not Ostrelle
    // is the only entry. It is reported as "kept" with its bytes untouched.
    game_.Put("Ostrelle.asi", "not Ostrelle");
    const InstallReport kept = RunUninstall();
    EXPECT_EQ(Actions(kept), (std::map<std::string, std::string>{{"Ostrelle.asi", "kept"}}));
    EXPECT_EQ(ReadBytes(game_.path() / "Ostrelle.asi"), "not Ostrelle");
    EXPECT_NE(ostrelle::tool::FormatInstall(kept).find("it is not Ostrelle"), std::string::npos);
}

// The old files that replaces left while the game ran: the doctor mentions
// each and changes nothing; install and uninstall remove them once free.
TEST_F(Install, LeftoversOfEarlierReplacesGo) {
    // The leftovers differ in case and one carries a number after .OLD. The look-alikes add a
    // suffix or a prefix and must stay. noted must equal leftovers in this order, which is also
    // their byte order, since 'S' sorts before 's'.
    const std::vector<std::string> leftovers = {"OSTRELLE.EXE.OLD3", "Ostrelle.asi.old"};
    const std::vector<std::string> others = {"Ostrelle.asi.old.bak", "Ostrelle.asi.older",
                                             "old.Ostrelle.asi.old"};
    // Install runs and then uninstall on the same folder. Each round puts the leftovers back,
    // because the round before removed them.
    for (const bool uninstall : {false, true}) {
        SCOPED_TRACE(uninstall ? "uninstall" : "install");
        for (const std::string& name : leftovers) {
            game_.Put(name, kOldModule);
        }
        for (const std::string& name : others) {
            game_.Put(name, "kept");
        }
        const DoctorReport report = game_.Diagnose();
        std::vector<std::string> noted;
        for (const auto& note : report.notes) {
            if (note.code == ostrelle::tool::DoctorCode::Leftover) {
                // A note's message starts with the file's name, so the text before the first space
                // is compared.
                noted.push_back(note.message.substr(0, note.message.find(' ')));
            }
        }
        EXPECT_EQ(noted, leftovers);
        // The doctor only mentions the file; it is still there.
        EXPECT_TRUE(fs::exists(game_.path() / leftovers.front()));

        const InstallReport dry = uninstall ? RunUninstall(true) : Run(true);
        EXPECT_EQ(Actions(dry).at("Ostrelle.asi.old"), "removed");
        // The dry run reports the removal but leaves the file.
        EXPECT_TRUE(fs::exists(game_.path() / "Ostrelle.asi.old"));

        const InstallReport run = uninstall ? RunUninstall() : Run();
        EXPECT_EQ(run.error, "");
        for (const std::string& name : leftovers) {
            EXPECT_EQ(Actions(run).at(name), "removed") << name;
            EXPECT_EQ(FileNames(game_.path()).count(name), 0u) << name;
        }
        for (const std::string& name : others) {
            EXPECT_TRUE(fs::exists(game_.path() / name)) << name;
            // The look-alikes are neither reported nor removed.
            EXPECT_EQ(Actions(run).count(name), 0u) << name;
        }
    }
}

// A module there that cannot be read is neither compared nor replaced.
TEST(InstallInMemory, RefusesAModuleItCannotRead) {
    // Runs in memory, because MakeUnreadable keeps an existing module from being read. Install
    // then refuses instead of comparing it.
    ostrelle::tool::MemoryFileAccess files;
    files.AddFile("/game/RDR2.exe", Pe({{1, 0, 1491, 50}}));
    files.AddFile("/game/Ostrelle.asi", kOldModule);
    files.MakeUnreadable("/game/Ostrelle.asi");
    files.AddFile("/package/Ostrelle.asi", kNewModule);
    files.AddFile("/package/Ostrelle.ini", kShippedIni);
    InstallRequest request;
    request.game = "/game";
    request.package.folder = "/package";
    request.package.toolVersion = kToolVersion;
    ostrelle::tool::MemoryFileWriter writer(files);
    const InstallReport run = ostrelle::tool::Install(files, writer, request);
    EXPECT_NE(run.error.find("cannot read Ostrelle.asi"), std::string::npos) << run.error;
    EXPECT_EQ(run.ExitStatus(), 3);
    EXPECT_TRUE(run.files.empty());
}

TEST_F(Install, UninstallRefusesAFolderWithoutTheGame) {
    game_.Put("Ostrelle.asi", kNewModule);
    game_.Remove("RDR2.exe");
    const InstallReport run = RunUninstall();
    EXPECT_EQ(run.ExitStatus(), 3);
    // The refusal leaves the module in place.
    EXPECT_TRUE(fs::exists(game_.path() / "Ostrelle.asi"));
}

TEST_F(Install, JsonHoldsTheFolderFilesDoctorAndStatus) {
    game_.Put("Ostrelle.ini", kPlayersIni);
    const InstallReport run = Run();
    const Json json = Json::parse(ostrelle::tool::FormatInstallJson(run));
    const std::string folder = ostrelle::tool::PathText(game_.path());
    EXPECT_EQ(json["folder"], folder);
    Json found = Json::array();
    // With no request.found, the report's found holds the folder alone, with where "command line".
    found.push_back({{"folder", folder}, {"where", "command line"}});
    EXPECT_EQ(json["found"], found);
    // The ini already there is "kept", and the module is copied in.
    EXPECT_EQ(json["files"], Json::parse(R"([{"name": "Ostrelle.asi", "action": "copied"},
                                             {"name": "Ostrelle.ini", "action": "kept"}])"));
    // The doctor object equals what DoctorReportJson gives for the report's doctor. check is an
    // object because an ini is present.
    EXPECT_EQ(json["doctor"], ostrelle::tool::DoctorReportJson(*run.doctor));
    EXPECT_TRUE(json["doctor"]["check"].is_object());
    EXPECT_EQ(json["exitStatus"], run.doctor->ExitStatus());
    EXPECT_FALSE(json.contains("error"));

    // Without the game executable the install is refused: exitStatus 3, an empty files array, a
    // null doctor and an error string, where the successful run had no error key.
    game_.Remove("RDR2.exe");
    const Json refused = Json::parse(ostrelle::tool::FormatInstallJson(Run()));
    EXPECT_EQ(refused["exitStatus"], 3);
    EXPECT_EQ(refused["files"], Json::array());
    EXPECT_EQ(refused["doctor"], nullptr);
    EXPECT_TRUE(refused["error"].is_string());
}

// Without a folder named, the game found where the launchers record it is
// used when there is one; with more or none nothing is chosen, and the
// message lists them or where the tool looked.
class ChooseGameFolder : public testing::Test {
  protected:
    // HOME is set so that the launcher records are looked for under it.
    ChooseGameFolder() { settings_.SetEnvironment("HOME", "/home/ana"); }

    void SteamGame(const std::string& steam) {
        tool_testing::RecordSteamGame(files_, settings_, steam);
    }
    void SecondGame() { tool_testing::RecordAnotherGame(files_, settings_); }
    ostrelle::tool::FolderChoice Choose(std::optional<std::string> named = std::nullopt) {
        return ostrelle::tool::ChooseGameFolder(named, "install", files_, settings_);
    }

    ostrelle::tool::MemoryFileAccess files_;
    ostrelle::tool::MemorySettings settings_;
};

TEST_F(ChooseGameFolder, TheFolderNamedWins) {
    SteamGame("/home/ana/.steam/steam");
    // The named folder is not in files_, yet it is chosen over the recorded game. found then holds
    // only it, marked "command line".
    const auto choice = Choose("/games/RDR2");
    EXPECT_EQ(choice.folder.Value(), fs::path("/games/RDR2"));
    ASSERT_EQ(choice.found.size(), 1u);
    EXPECT_EQ(choice.found[0].where, "command line");
}

TEST_F(ChooseGameFolder, TheOneGameFound) {
    SteamGame("/home/ana/.local/share/Steam");
    const auto choice = Choose();
    ASSERT_TRUE(choice.folder.HasValue()) << choice.folder.Failure().message;
    // The chosen folder lies under the recorded library root.
    EXPECT_EQ(choice.folder.Value().generic_string(),
              "/home/ana/.local/share/Steam/steamapps/common/Red Dead Redemption 2");
    ASSERT_EQ(choice.found.size(), 1u);
    EXPECT_NE(choice.found[0].where.find("Steam"), std::string::npos) << choice.found[0].where;
}

TEST_F(ChooseGameFolder, SeveralFoundAreListedAndNoneChosen) {
    SteamGame("/home/ana/.local/share/Steam");
    SecondGame();
    const auto choice = Choose();
    EXPECT_FALSE(choice.folder.HasValue());
    const std::string& reason = choice.folder.Failure().message;
    ASSERT_EQ(choice.found.size(), 2u);
    // The reason lists every folder found and ends with a usage hint built from the command name
    // passed to ChooseGameFolder.
    EXPECT_NE(reason.find("more than one folder"), std::string::npos) << reason;
    for (const auto& found : choice.found) {
        EXPECT_NE(reason.find(found.folder), std::string::npos) << reason;
    }
    EXPECT_NE(reason.find("ostrelle install GAME_FOLDER"), std::string::npos);
}

TEST_F(ChooseGameFolder, NoneFoundSaysWhereItLooked) {
    const auto choice = Choose();
    EXPECT_FALSE(choice.folder.HasValue());
    const std::string& reason = choice.folder.Failure().message;
    EXPECT_TRUE(choice.found.empty());
    // The reason lists the places looked at, each on an indented line.
    EXPECT_NE(reason.find("found no game folder; looked at:\n  "), std::string::npos) << reason;
    EXPECT_NE(reason.find("Steam"), std::string::npos) << reason;
    EXPECT_NE(reason.find("ostrelle install GAME_FOLDER"), std::string::npos);
}

// A person at the console picks one of several games by its number; anything
// else is asked again, and an empty answer or the end of input picks none.
TEST_F(ChooseGameFolder, AskWhichOfSeveral) {
    SteamGame("/home/ana/.local/share/Steam");
    SecondGame();
    const auto several = Choose();
    // Choices are numbered from 1, so "2" picks index 1. Spaces and CR around an answer are
    // ignored. An empty line stops at once, so in "\n2\n" the 2 is never read. 0, "three", 3 and
    // -1 are each refused and asked again until 1. 18446744073709551617 is 2^64+1, which would
    // wrap to the valid 1, so it is refused and the end of input then picks none.
    const struct {
        const char* answers;
        std::optional<std::size_t> chosen;  // index into found
        const char* said;
    } cases[] = {
        {"2\n", 1, ""},
        {" 1 \r\n", 0, ""},
        {"", std::nullopt, ""},
        {"\n2\n", std::nullopt, ""},
        {"0\nthree\n3\n-1\n1\n", 0, "three is not one of the numbers 1 to 2"},
        {"18446744073709551617\n", std::nullopt, "18446744073709551617 is not one"},
    };
    for (const auto& c : cases) {
        std::istringstream answers(c.answers);
        std::ostringstream out;
        const auto choice = ostrelle::tool::AskWhichFolder(several, answers, out);
        // Every prompt lists choice 1 as "  1. FOLDER  (".
        EXPECT_NE(out.str().find("  1. " + several.found[0].folder + "  ("), std::string::npos)
            << out.str();
        EXPECT_NE(out.str().find(c.said), std::string::npos) << out.str();
        // When none is chosen, found keeps both entries. When one is chosen, found narrows to that
        // single entry with its where.
        if (!c.chosen) {
            EXPECT_FALSE(choice.folder.HasValue()) << c.answers;
            EXPECT_EQ(choice.found.size(), 2u);
            continue;
        }
        ASSERT_TRUE(choice.folder.HasValue()) << c.answers;
        EXPECT_EQ(ostrelle::tool::PathText(choice.folder.Value()), several.found[*c.chosen].folder);
        ASSERT_EQ(choice.found.size(), 1u);
        EXPECT_EQ(choice.found[0].where, several.found[*c.chosen].where);
    }
}

}  // namespace

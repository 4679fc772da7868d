// The tool leaves the current folder alone: run from another folder, with
// its files named absolutely or relatively, a command prints, returns and
// writes what it does when run from the files' own folder, and writes
// nothing where it was started.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileNames;
using testing_support::InDirectory;
using testing_support::PrintTo;
using testing_support::ReadBytes;
using testing_support::TempDir;
using tool_testing::ReplaceAll;

// A slip that --fix mends, so that the fix writes the file and its backup.
constexpr char kIni[] = "[weapons]\nList=\nWEAPON_RIFLE_BOLTACTION\n";
// It removes the file and reloads: the copy's, never the player's.
constexpr char kScenario[] =
    "right WEAPON_RIFLE_BOLTACTION\nframe\nremove-ini\n"
    "press end\npress numpad7\nframe\n";

struct FolderCase {
    const char* name;
    std::vector<std::string> args;  // INI and SCENARIO stand for the files
};

// What a run shows: its status and output, with the files' folder as
// given taken out, and the files' folder afterwards, name by name.
struct RunOutcome {
    int status = 0;
    std::string out;
    std::string err;
    std::map<std::string, std::string> files;
    bool operator==(const RunOutcome&) const = default;
};

void PrintTo(const RunOutcome& outcome, std::ostream* out) {
    *out << "status " << outcome.status << "\nout:\n" << outcome.out << "err:\n" << outcome.err;
    for (const auto& [name, bytes] : outcome.files) {
        *out << "file " << name << ":\n" << bytes;
    }
}

class CurrentFolder : public testing::TestWithParam<FolderCase> {
  protected:
    // Runs the case in a fresh copy of the files, from `current`, naming
    // them through `folder` ("" when they lie in the current folder).
    RunOutcome RunFrom(const fs::path& current, const fs::path& folder) {
        std::vector<std::string> args;
        const std::string prefix = folder.empty() ? "" : (folder / "").string();
        for (std::string arg : GetParam().args) {
            if (arg == "INI" || arg == "SCENARIO") {
                arg = prefix + (arg == "INI" ? "Ostrelle.ini" : "test.scenario");
            }
            args.push_back(arg);
        }
        RunOutcome outcome;
        {
            InDirectory in(current);
            outcome.status = tool_testing::Cli(args, outcome.out, outcome.err);
        }
        if (!prefix.empty()) {
            // JSON doubles the backslashes of a Windows name.
            std::string inJson = prefix;
            ReplaceAll(inJson, "\\", "\\\\");
            for (const std::string& given : {inJson, prefix}) {
                ReplaceAll(outcome.out, given, "");
                ReplaceAll(outcome.err, given, "");
            }
        }
        for (const std::string& name : FileNames(files_.Path())) {
            outcome.files[name] = ReadBytes(files_.Path() / name);
        }
        return outcome;
    }

    void Reset() {
        for (const std::string& name : FileNames(files_.Path())) {
            fs::remove(files_.Path() / name);
        }
        files_.Write("Ostrelle.ini", kIni);
        files_.Write("test.scenario", kScenario);
    }

    TempDir files_;
    TempDir elsewhere_;
};

TEST_P(CurrentFolder, RunFromElsewhereDoesWhatItDoesInTheFilesFolder) {
    Reset();
    const RunOutcome inOwnFolder = RunFrom(files_.Path(), "");
    const struct {
        const char* how;
        fs::path folder;
    } elsewhere[] = {
        {"absolute names", files_.Path()},
        {"relative names", fs::path("..") / files_.Path().filename()},
    };
    for (const auto& run : elsewhere) {
        SCOPED_TRACE(run.how);
        Reset();
        EXPECT_EQ(RunFrom(elsewhere_.Path(), run.folder), inOwnFolder);
        EXPECT_TRUE(FileNames(elsewhere_.Path()).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CurrentFolder,
                         testing::Values(FolderCase{"Check", {"check", "INI"}},
                                         FolderCase{"CheckJson", {"check", "--json", "INI"}},
                                         FolderCase{"Fix", {"check", "--fix", "INI"}},
                                         FolderCase{"FixJson", {"check", "--fix", "--json", "INI"}},
                                         FolderCase{"DryRun",
                                                    {"check", "--fix", "--dry-run", "INI"}},
                                         FolderCase{"Sim", {"sim", "SCENARIO", "--ini", "INI"}}),
                         testing_support::CaseName());

}  // namespace

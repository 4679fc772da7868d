// `ostrelle check --fix --dry-run` through the command line: what it prints,
// its status, and that it writes nothing.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ostrelle/common/json.h"
#include "ostrelle/common/text.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::Json;
using ostrelle::tool::PrintableWhole;
using testing_support::FileNames;
using testing_support::PrintTo;
using testing_support::ReadBytes;
using tool_testing::Cli;

// Every FILE in text stands for file.
std::string Named(std::string text, const std::string& file) {
    // at moves past each inserted path, so a path that itself contains FILE is not replaced again.
    // With the file /t/Ostrelle.ini, "--- FILE" becomes "--- /t/Ostrelle.ini".
    for (std::size_t at = text.find("FILE"); at != std::string::npos; at = text.find("FILE", at)) {
        text.replace(at, 4, file);
        at += file.size();
    }
    return text;
}

// Each test gets a fresh temporary folder; the ini path in it names a file only once a test writes
// one.
class DryRunFixture : public testing::Test {
  protected:
    // Runs the command; out and err are kept for the test to look at.
    int Run(const std::vector<std::string>& args) { return Cli(args, out_, err_); }

    testing_support::TempDir folder_;
    // Declared after folder_, so folder_ is constructed first and its path is ready when this
    // initialiser runs.
    std::string file_ = (folder_.Path() / "Ostrelle.ini").string();
    std::string out_;
    std::string err_;
};

// status is the expected exit code, and err is matched only against the first line of the error
// output.
struct DryRunCase {
    const char* name;
    std::optional<std::string> content;  // none: there is no file
    std::vector<std::string> args;       // FILE stands for the file
    int status;
    std::string out;  // FILE stands for the file
    std::string err;
};

const std::vector<std::string> kDryRun = {"check", "--fix", "--dry-run", "FILE"};

class DryRunCases : public DryRunFixture, public testing::WithParamInterface<DryRunCase> {};

// What it prints and returns, and the folder and the file exactly as they
// were.
TEST_P(DryRunCases, PrintTheDiffAndWriteNothing) {
    const DryRunCase& c = GetParam();
    // No content means no file is made, which is how UnreadableFile gets its missing file.
    if (c.content) {
        folder_.Write("Ostrelle.ini", *c.content);
    }
    // The folder's names are taken before the run and compared after it, so any backup or other
    // file the run left behind would show.
    const std::set<std::string> names = FileNames(folder_.Path());
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
        args.push_back(Named(arg, file_));
    }
    EXPECT_EQ(Run(args), c.status);
    EXPECT_EQ(PrintableWhole(out_), PrintableWhole(Named(c.out, file_)));
    // Only the first line of err_ is compared, up to and including its newline. With no newline,
    // find gives npos, npos + 1 wraps to 0, and the compared text is empty.
    EXPECT_EQ(err_.substr(0, err_.find('\n') + 1), Named(c.err, file_));
    EXPECT_EQ(FileNames(folder_.Path()), names);
    if (c.content) {
        // The file must still be byte for byte what was written.
        EXPECT_EQ(PrintableWhole(ReadBytes(file_)), PrintableWhole(*c.content));
    }
}

// The exit status follows whether --fix would change the file: 1 for the four cases with a diff,
// and 0 even when the check warns or CR-only line ends block every fix. It is 2 for a missing file
// or for --dry-run without --fix.
INSTANTIATE_TEST_SUITE_P(
    Table, DryRunCases,
    testing::Values(
        // The CR of each line end stands in the diff before its LF.
        DryRunCase{"CrLfFile", "[weapons]\r\nList=\r\nWEAPON_RIFLE_VARMINT\r\n", kDryRun, 1,
                   "dry run:  --fix would fix 1 slip, at their lines in the file; nothing was "
                   "written\n"
                   "  line 1    would change [weapons] -> [Weapons]\n"
                   "\n"
                   "--- FILE\n"
                   "+++ FILE\n"
                   "@@ -1,3 +1,3 @@\n"
                   "-[weapons]\r\n"
                   "+[Weapons]\r\n"
                   " List=\r\n"
                   " WEAPON_RIFLE_VARMINT\r\n",
                   ""},
        // Fixes far apart: a hunk each, the second numbered after the first's
        // change; the header fixed first shows the copy to the next round.
        DryRunCase{"LfFileWithTwoHunks",
                   "[weapons]\nList=\nWEAPON_RIFLE_VARMINT\nWEAPON_REVOLVER_LEMAT\n"
                   "WEAPON_REPEATER_CARBINE\nWEAPON_RIFLE_BOLTACTION\nWEAPON_SHOTGUN_PUMP\n"
                   "WEAPON_REPEATER_HENRY\nWEAPON_SNIPERRIFLE_ROLLINGBLOCK\nWEAPON_RIFLE_VARMINT\n"
                   "WEAPON_REVOLVER_SCHOFIELD\n",
                   kDryRun, 1,
                   "dry run:  --fix would fix 2 slips, at their lines in the file; nothing was "
                   "written\n"
                   "  line 1    would change [weapons] -> [Weapons]\n"
                   "  line 10   would remove WEAPON_RIFLE_VARMINT, listed before on line 3\n"
                   "\n"
                   "--- FILE\n"
                   "+++ FILE\n"
                   "@@ -1,4 +1,4 @@\n"
                   "-[weapons]\n"
                   "+[Weapons]\n"
                   " List=\n"
                   " WEAPON_RIFLE_VARMINT\n"
                   " WEAPON_REVOLVER_LEMAT\n"
                   "@@ -7,5 +7,4 @@\n"
                   " WEAPON_SHOTGUN_PUMP\n"
                   " WEAPON_REPEATER_HENRY\n"
                   " WEAPON_SNIPERRIFLE_ROLLINGBLOCK\n"
                   "-WEAPON_RIFLE_VARMINT\n"
                   " WEAPON_REVOLVER_SCHOFIELD\n",
                   ""},
        // The copy on the last line goes, and the line before it comes to
        // stand last without a line end, as the file had none there.
        DryRunCase{"NoFinalLineEnd", "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\nweapon_rifle_varmint",
                   kDryRun, 1,
                   "dry run:  --fix would fix 1 slip, at their lines in the file; nothing was "
                   "written\n"
                   "  line 4    would remove weapon_rifle_varmint, listed before on line 3\n"
                   "\n"
                   "--- FILE\n"
                   "+++ FILE\n"
                   "@@ -1,4 +1,3 @@\n"
                   " [Weapons]\n"
                   " List=\n"
                   "-WEAPON_RIFLE_VARMINT\n"
                   "-weapon_rifle_varmint\n"
                   "\\ No newline at end of file\n"
                   "+WEAPON_RIFLE_VARMINT\n"
                   "\\ No newline at end of file\n",
                   ""},
        DryRunCase{"MovedLine",
                   "[General]\n; the switch\n[Weapons]\nENABLED=0\nList=\nWEAPON_RIFLE_VARMINT\n",
                   kDryRun, 1,
                   "dry run:  --fix would fix 1 slip, at their lines in the file; nothing was "
                   "written\n"
                   "  line 4    would move \"ENABLED=0\" under [General]\n"
                   "\n"
                   "--- FILE\n"
                   "+++ FILE\n"
                   "@@ -1,6 +1,6 @@\n"
                   " [General]\n"
                   "+ENABLED=0\n"
                   " ; the switch\n"
                   " [Weapons]\n"
                   "-ENABLED=0\n"
                   " List=\n"
                   " WEAPON_RIFLE_VARMINT\n",
                   ""},
        DryRunCase{"NothingToFix", "[Weapons]\r\nList=\r\nWEAPON_RIFLE_VARMINT\r\n", kDryRun, 0,
                   "dry run:  --fix would find nothing to fix and leave the file as it is; "
                   "nothing was written\n",
                   ""},
        // The status says whether the file would change, not whether the
        // check warns.
        DryRunCase{"NothingToFixButAWarning",
                   "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\nMode=1\nWEAPON_REVOLVER_LEMAT\n",
                   kDryRun, 0,
                   "dry run:  --fix would find nothing to fix and leave the file as it is; "
                   "nothing was written\n",
                   ""},
        DryRunCase{"CrOnlyLineEnds", "[weapons]\rList=\rWEAPON_RIFLE_VARMINT\r", kDryRun, 0,
                   "dry run:  --fix would fix nothing, as its lines end in a carriage return "
                   "(CR) alone, which the module reads as one line, so nothing can be fixed until "
                   "it is saved with Windows line ends (CR LF), and leave the file as it is; "
                   "nothing was written\n",
                   ""},
        DryRunCase{"UnreadableFile", std::nullopt, kDryRun, 2, "",
                   "ostrelle: cannot read FILE: no such file\n"},
        DryRunCase{"DryRunWithoutFix",
                   "[weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                   {"check", "--dry-run", "FILE"},
                   2,
                   "",
                   "ostrelle: --dry-run shows what --fix would change, so it goes with --fix\n"}),
    testing_support::CaseName());

// Every field --fix --json prints, as it prints them for the same file, the
// backup null; then "dryRun" and the diff, and the dry run's own status where
// the check of the fixed file has 0.
TEST_F(DryRunFixture, JsonIsTheFixJsonWithTheDiff) {
    constexpr char kContent[] = "[weapons]\nList=\nWEAPON_RIFLE_VARMINT\n";
    folder_.Write("Ostrelle.ini", kContent);
    EXPECT_EQ(Run({"check", "--fix", "--dry-run", file_}), 1);
    // The text run's diff, from its first "--- " to the end of the output, is what the JSON's diff
    // field must hold.
    const std::string diff = out_.substr(out_.find("--- "));
    EXPECT_EQ(Run({"check", "--fix", "--dry-run", "--json", file_}), 1);
    const std::string dryRunJson = out_;
    // Neither dry run wrote anything: the folder holds only the ini, and its bytes are unchanged.
    EXPECT_EQ(FileNames(folder_.Path()), std::set<std::string>{"Ostrelle.ini"});
    EXPECT_EQ(ReadBytes(file_), kContent);

    // The real fix runs last because it rewrites the file and leaves Ostrelle.ini.bak; run
    // earlier, it would leave the dry runs nothing to fix.
    EXPECT_EQ(Run({"check", "--fix", "--json", file_}), 0) << err_;
    const Json fixJson = Json::parse(out_);
    EXPECT_EQ(fixJson["backup"], file_ + ".bak");
    Json expected;
    // expected is the fix's JSON with backup set to null and exitStatus set to 1, plus dryRun true
    // and the diff, added when the inPlace field is reached.
    for (const auto& [name, value] : fixJson.items()) {
        expected[name] = name == "backup" ? Json() : name == "exitStatus" ? Json(1) : value;
        if (name == "inPlace") {
            expected["dryRun"] = true;
            expected["diff"] = diff;
        }
    }
    EXPECT_EQ(Json::parse(dryRunJson), expected);
}

TEST_F(DryRunFixture, JsonOfAFileWithNothingToFixHasAnEmptyDiff) {
    // Mode=1 gives one warning but nothing to fix, so the status is 0 and the diff is empty. The
    // output is matched as literal text, so field order and indentation count.
    folder_.Write("Ostrelle.ini", "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\nMode=1\nW\n");
    EXPECT_EQ(Run({"check", "--json", "--dry-run", "--fix", file_}), 0);
    EXPECT_NE(out_.find("  \"fixed\": [],\n  \"backup\": null,\n  \"settled\": true,\n"
                        "  \"untouched\": null,\n  \"inPlace\": false,\n  \"dryRun\": true,\n  "
                        "\"diff\": \"\",\n"),
              std::string::npos)
        << out_;
    EXPECT_NE(out_.find("  \"warnings\": 1,\n  \"notes\": 0,\n  \"exitStatus\": 0\n}\n"),
              std::string::npos)
        << out_;
}

TEST_F(DryRunFixture, JsonOfAnUnreadableFileIsTheError) {
    // With no file, the JSON has only the file, the error and status 2. The folder stays empty, so
    // no backup was made either.
    EXPECT_EQ(Run({"check", "--fix", "--dry-run", "--json", file_}), 2);
    EXPECT_EQ(Json::parse(out_), Json({{"file", file_},
                                       {"error", "cannot read " + file_ + ": no such file"},
                                       {"exitStatus", 2}}));
    EXPECT_EQ(FileNames(folder_.Path()), std::set<std::string>{});
}

}  // namespace

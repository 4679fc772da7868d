// How long names and lines show in the commands' output: their start and
// their length, so that the output stays small whatever the file holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrelle/common/text.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"
#include "tools/ostrelle/support/game_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PrintTo;
using tool_testing::Cli;

std::string A(std::size_t count) {
    return std::string(count, 'A');
}

// One name of some megabytes, as a damaged or hostile file may hold: each
// command that shows it shows its start and its length, and JSON still
// carries it whole for scripts. The slip the dry run fixes lies far enough
// from the name that the diff's context leaves it out.
constexpr std::size_t kLongNameBytes = 4 * 1024 * 1024;
constexpr std::size_t kSmall = 8 * 1024;

// The name and the file are made on first use, not when the tests start.
const std::string& HugeName() {
    static const std::string name = "WEAPON_" + A(kLongNameBytes - 7);
    return name;
}
const std::string kNameStart = "WEAPON_" + A(200 - 7);
const std::string kShownName = '"' + kNameStart + "...\" (4,194,304 bytes)";
const std::string& HugeFile() {
    static const std::string file =
        "[General]\nENABLED=1\n[Weapons]\nList=\nWEAPON_REPEATER_HENRY\nWEAPON_REPEATER_HENRY\n"
        "WEAPON_RIFLE_VARMINT\nWEAPON_REPEATER_CARBINE\nWEAPON_REPEATER_EVANS\n" +
        HugeName() + "\n";
    return file;
}

struct LongNameRun {
    const char* name;
    std::vector<std::string> args;  // FILE stands for the file
    int status;
    std::vector<std::string> says;
    bool wholeName;  // carries the name whole, in a JSON field
};

class LongName : public testing::TestWithParam<LongNameRun> {};

TEST_P(LongName, OutputShowsTheNameCutShort) {
    const LongNameRun& run = GetParam();
    testing_support::TempDir folder;
    const std::string file = folder.Write("Ostrelle.ini", HugeFile());
    std::vector<std::string> args;
    for (const std::string& arg : run.args) {
        args.push_back(arg == "FILE" ? file : arg);
    }
    std::string out;
    std::string err;
    EXPECT_EQ(Cli(args, out, err), run.status) << err;
    EXPECT_EQ(err, "");
    for (const std::string& says : run.says) {
        EXPECT_NE(out.find(says), std::string::npos) << says.substr(0, 300);
    }
    if (run.wholeName) {
        const std::string field = "\"name\": \"" + HugeName() + "\"";
        const std::size_t at = out.find(field);
        ASSERT_NE(at, std::string::npos);
        out.erase(at, field.size());
    }
    EXPECT_LT(out.size(), kSmall) << out.substr(0, kSmall);
    EXPECT_EQ(out.find(A(201)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LongName,
    testing::Values(
        LongNameRun{"Check",
                    {"check", "FILE"},
                    1,
                    {"line 10   " + kShownName + "\n",
                     "has the name " + kShownName + ", nor one close to it"},
                    false},
        LongNameRun{
            "CheckJson",
            {"check", "--json", "FILE"},
            1,
            {"has the name \\\"" + kNameStart + "...\\\" (4,194,304 bytes), nor one close to it"},
            true},
        LongNameRun{"DryRun",
                    {"check", "--fix", "--dry-run", "FILE"},
                    1,
                    {"line 6    would remove WEAPON_REPEATER_HENRY, listed before on line 5\n",
                     "@@ -3,7 +3,6 @@"},
                    false},
        LongNameRun{"DryRunJson",
                    {"check", "--fix", "--dry-run", "--json", "FILE"},
                    1,
                    {"\"diff\": ", "has the name \\\"WEAPON_AAA"},
                    true},
        LongNameRun{"Fix",
                    {"check", "--fix", "FILE"},
                    1,
                    {"line 6    removed WEAPON_REPEATER_HENRY", "line 9    " + kShownName + "\n"},
                    false}),
    testing_support::CaseName());

// The fix's own words about a long name and a long line.
TEST(LongName, FixSaysWhatItRemovedCutShort) {
    testing_support::TempDir folder;
    const std::string file =
        folder.Write("Ostrelle.ini", "[Weapons]\nList=\n" + HugeName() + "\n" + HugeName() + "\n");
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"check", "--fix", file}, out, err), 1) << err;
    EXPECT_NE(out.find("line 4    removed " + kShownName + ", listed before on line 3\n"),
              std::string::npos)
        << out.substr(0, kSmall);
    EXPECT_LT(out.size(), kSmall) << out.substr(0, kSmall);
    EXPECT_EQ(testing_support::ReadBytes(file), "[Weapons]\nList=\n" + HugeName() + "\n");
}

TEST(LongName, DoctorShowsTheNameAndTheHostLogsLineCutShort) {
    tool_testing::GameFolder folder;
    folder.Put("Ostrelle.ini", HugeFile());
    const std::string failure = "[00:00:03] FATAL: " + A(1'000'000);
    folder.Put("ScriptHookRDR2.log", "[00:00:01] INIT\r\n" + failure + "\r\n");
    std::string out;
    std::string err;
    Cli({"doctor", folder.path().string()}, out, err);
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("    " + failure.substr(0, 200) + "... (1,000,018 bytes)\n"),
              std::string::npos)
        << out.substr(0, kSmall);
    EXPECT_NE(out.find(kShownName), std::string::npos) << out.substr(0, kSmall);
    EXPECT_LT(out.size(), kSmall) << out.substr(0, kSmall);
}

TEST(LongName, SimTraceShowsTheNameCutShort) {
    testing_support::TempDir folder;
    const fs::path scenario = folder.Write("one.scenario", "frame\n");
    const fs::path ini = folder.Write("Ostrelle.ini", HugeFile());
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"sim", scenario.string(), "--ini", ini.string()}, out, err), 0) << err;
    EXPECT_NE(out.find(kShownName), std::string::npos) << out.substr(0, kSmall);
    EXPECT_LT(out.size(), kSmall) << out.substr(0, kSmall);
}

}  // namespace

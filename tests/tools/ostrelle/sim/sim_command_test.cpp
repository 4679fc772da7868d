// `ostrelle sim` through the command line: the bundled scenario's reviewed
// trace, and the messages for a broken scenario and missing files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/build_paths.h"
#include "support/recordings.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using tool_testing::Cli;

// The bundled scenario against the bundled sample file gives the reviewed
// trace, line for line.
TEST(SimCommand, BundledScenarioGivesTheReviewedTrace) {
    std::string out;
    std::string err;
    // Cli runs the tool with these arguments, fills out and err with what it printed and returns
    // its exit status.
    const int status =
        Cli({"sim",
             (fs::path(testing_support::kSourceDir) / "tools/ostrelle/examples/cocking.scenario")
                 .string(),
             "--ini", (fs::path(testing_support::kSourceDir) / "data/Ostrelle.ini").string()},
            out, err);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, "");
    const fs::path trace =
        fs::path(testing_support::kSourceDir) / "tests/tools/ostrelle/expected/cocking.trace";
    // When recordings are being rewritten, this run's output becomes the expected trace and the
    // test is skipped instead of compared.
    if (testing_support::RewritingRecordings()) {
        testing_support::WriteFile(trace, out);
        GTEST_SKIP() << "rewrote " << trace.string();
    }
    EXPECT_EQ(out, ReadBytes(trace));
}

TEST(SimCommand, MalformedScenarioNamesLineAndColumn) {
    testing_support::TempDir folder;
    const fs::path scenario = folder.Write("broken.scenario", "right WEAPON_A\n\nframe 2 aim\n");
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"sim", scenario.string(), "--ini",
                   (fs::path(testing_support::kSourceDir) / "data/Ostrelle.ini").string()},
                  out, err),
              2);
    // A broken scenario exits with 2 and prints path:line:column: error: and the message on
    // stderr, with nothing on stdout.
    EXPECT_EQ(err, scenario.string() + ":3:9: error: a frame label goes between double quotes\n");
    EXPECT_EQ(out, "");
}

TEST(SimCommand, MissingFilesExitTwo) {
    testing_support::TempDir folder;
    const fs::path scenario = folder.Write("one.scenario", "frame\n");
    const std::string missing = (folder.Path() / "missing").string();
    std::string out;
    std::string err;
    // Without --ini the scenario is read first and its failure is reported; the second call reads
    // the scenario fine and then fails on the missing ini file, whose message points to --ini.
    EXPECT_EQ(Cli({"sim", missing}, out, err), 2);
    EXPECT_EQ(err, "ostrelle: cannot read the scenario " + missing + "\n");
    EXPECT_EQ(Cli({"sim", scenario.string(), "--ini", missing}, out, err), 2);
    EXPECT_EQ(err, "ostrelle: cannot read " + missing + "; name another file with --ini FILE\n");
}

}  // namespace

// The tool with the temporary folder pointing nowhere, as on a machine whose
// TMPDIR (TMP and TEMP on Windows) names a folder since removed: every
// command does its work, and none ends in an uncaught exception.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/build_paths.h"
#include "support/environment.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"

namespace {

namespace fs = std::filesystem;
using tool_testing::Cli;

const fs::path kSource = testing_support::kSourceDir;

class NoTemporaryFolder : public testing::Test {
  protected:
    NoTemporaryFolder()
        : nowhere_((folder_.Path() / "removed").string()),
          tmpdir_("TMPDIR", nowhere_),
          tmp_("TMP", nowhere_),
          temp_("TEMP", nowhere_) {}

    testing_support::TempDir folder_;  // made before the variables point nowhere

  private:
    std::string nowhere_;
    testing_support::ScopedEnvironment tmpdir_;
    testing_support::ScopedEnvironment tmp_;
    testing_support::ScopedEnvironment temp_;
};

TEST_F(NoTemporaryFolder, CheckReports) {
    const fs::path file = folder_.Write("Ostrelle.ini", "[weapons]\nList=\nWEAPON_RIFLE_VARMINT\n");
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"check", file.string()}, out, err), 1);
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("differs from [Weapons] in case"), std::string::npos) << out;
}

TEST_F(NoTemporaryFolder, CheckFixRewrites) {
    const fs::path file = folder_.Write("Ostrelle.ini", "[weapons]\nList=\nWEAPON_RIFLE_VARMINT\n");
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"check", "--fix", file.string()}, out, err), 0);
    EXPECT_EQ(err, "");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n");
}

TEST_F(NoTemporaryFolder, SimReplays) {
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"sim", (kSource / "tools/ostrelle/examples/cocking.scenario").string(), "--ini",
                   (kSource / "data/Ostrelle.ini").string()},
                  out, err),
              0);
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("frame"), std::string::npos) << out;
}

}  // namespace

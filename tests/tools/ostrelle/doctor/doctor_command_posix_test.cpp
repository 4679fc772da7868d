// The doctor through the command line on Linux: its default folder, the
// current one, and what a double-click shows there.
#include <gtest/gtest.h>

#include <sstream>

#include "ostrelle/cli/start.h"
#include "tools/ostrelle/support/cli_capture.h"
#include "tools/ostrelle/support/game_folder.h"

namespace {

using tool_testing::Cli;
using tool_testing::GameFolder;

TEST(DoctorOnPosix, DefaultFolderIsTheCurrentOne) {
    GameFolder folder(OSTRELLE_VERSION);
    std::string out;
    std::string err;
    int status = 0;
    {
        testing_support::InDirectory here(folder.path());
        status = Cli({"doctor"}, out, err);
    }
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("all is well"), std::string::npos) << out;
}

// What a double-click shows on a complete folder, through the seam.
TEST(DoctorOnPosix, OnItsOwnInACompleteFolder) {
    GameFolder folder(OSTRELLE_VERSION);
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in("\n");
    int status = 0;
    {
        testing_support::InDirectory here(folder.path());
        status = ostrelle::tool::RunProgram(
            {}, 1,
            ostrelle::tool::OperatingSystem({out, err, in, ostrelle::tool::Interactive::No}));
    }
    EXPECT_EQ(status, 0) << out.str();
    EXPECT_TRUE(out.str().starts_with("ostrelle checks the folder it sits in.")) << out.str();
    EXPECT_NE(out.str().find("all is well"), std::string::npos) << out.str();
    EXPECT_EQ(err.str(), "");
}

}  // namespace

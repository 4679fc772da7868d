// `ostrelle doctor` through the command line: its exit statuses, in text and
// JSON, and a folder it cannot look into.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"
#include "tools/ostrelle/support/game_folder.h"

namespace {

using tool_testing::Cli;
using tool_testing::GameFolder;

// One folder changed step by step. The slips in Ostrelle.ini raise the status to 1; removing
// RDR2.exe then gives 2, the worse outcome winning. --json is accepted before or after the folder.
TEST(DoctorCommand, ExitStatusesAndJson) {
    GameFolder folder(OSTRELLE_VERSION);
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"doctor", folder.path().string()}, out, err), 0) << out;
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("all is well"), std::string::npos) << out;

    folder.Put("Ostrelle.ini", "[weapons]\nList=\nWEAPON_RIFLE_BOLTACTION\n");
    EXPECT_EQ(Cli({"doctor", "--json", folder.path().string()}, out, err), 1) << out;
    // exitStatus is the last field of the document, hence the "\n}\n" right after it.
    EXPECT_NE(out.find("\"exitStatus\": 1\n}\n"), std::string::npos) << out;

    folder.Remove("RDR2.exe");
    EXPECT_EQ(Cli({"doctor", folder.path().string(), "--json"}, out, err), 2) << out;
    EXPECT_NE(out.find("\"exitStatus\": 2\n}\n"), std::string::npos) << out;
}

TEST(DoctorCommand, FolderErrors) {
    testing_support::TempDir temporary;
    const std::string missing = (temporary.Path() / "missing").string();
    std::string out;
    std::string err;
    // A folder that does not exist gives 2. In text the message goes to standard output; with
    // --json it goes into the document and to standard error too.
    EXPECT_EQ(Cli({"doctor", missing}, out, err), 2);
    EXPECT_NE(out.find("cannot look into this folder"), std::string::npos) << out;

    EXPECT_EQ(Cli({"doctor", "--json", missing}, out, err), 2);
    EXPECT_NE(out.find("\"error\": "), std::string::npos) << out;
    EXPECT_NE(out.find("\"exitStatus\": 2"), std::string::npos) << out;
    EXPECT_NE(err.find("cannot look into"), std::string::npos) << err;
}

}  // namespace

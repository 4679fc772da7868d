// Files that are not regular files must not be read, nor block the game.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "config/configuration.h"
#include "config/ini_document.h"
#include "config/list_reader.h"
#include "state/mod_state.h"
#include "support/temp_dir.h"

namespace {

// Opening a FIFO for reading would wait for a writer that never comes.
TEST(SpecialFilesTest, FifoNamedLikeTheFileCannotBeOpened) {
    testing_support::TempDir dir;
    testing_support::InDirectory inDir(dir.Path());
    ASSERT_EQ(::mkfifo("Ostrelle.ini", 0600), 0);
    ostrelle::ModState = {};
    ostrelle::ModState.weaponNames = {"OLD"};
    ostrelle::ModState.enabled = false;
    testing::internal::CaptureStderr();
    ostrelle::LoadConfiguration();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not open file: Ostrelle.ini\n");
    EXPECT_TRUE(ostrelle::ModState.weaponNames.empty());
    EXPECT_TRUE(ostrelle::ModState.enabled);
    ostrelle::ModState = {};
}

TEST(SpecialFilesTest, DevicesCannotBeOpened) {
    for (const std::string name : {"/dev/zero", "/dev/null"}) {
        ostrelle::IniDocumentReader reader(name);
        EXPECT_FALSE(reader.stream.IsOpen()) << name;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(ostrelle::ReadListValue(name, "Weapons", "List").empty());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not open file: " + name + "\n");
    }
}

// A file the kernel makes up on reading reports a length of 0, and the one
// length query decides how much is read.
TEST(SpecialFilesTest, FileReportingNoLengthGivesNoLines) {
    ostrelle::IniDocumentReader reader("/proc/self/status");
    ASSERT_TRUE(reader.stream.IsOpen());
    EXPECT_FALSE(reader.ReadAllLines().Next());
}

}  // namespace

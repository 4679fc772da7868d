// The doctor on what only a POSIX system can set up: names that differ in
// case alone, files without read permission, pipes.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tools/ostrelle/support/game_folder.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::DoctorReport;
using ostrelle::tool::PartState;
using tool_testing::GameFolder;

// Copied from Windows, a folder may hold two spellings of one name: the one
// spelt exactly as the module opens it is the one read.
TEST(DoctorOnPosix, ExactSpellingWinsOverAnotherCase) {
    GameFolder folder;
    // Two files now differ only in case; the diagnosis reads the exactly spelt one. parts[4] is
    // the configuration, and status 0 shows the slips in the other spelling were never checked.
    folder.Put("OSTRELLE.INI", "[weapons]\nList=\nWEAPON_RIFLE_BOLTACTION\n");
    const DoctorReport report = folder.Diagnose();
    EXPECT_EQ(report.parts[4].file, "Ostrelle.ini");
    EXPECT_EQ(report.ExitStatus(), 0);
}

TEST(DoctorOnPosix, APipeIsNoFileAndDoesNotBlock) {
    GameFolder folder;
    folder.Remove("RDR2.exe");
    // A named pipe where the game should be. Opening a pipe for reading waits for a writer, so the
    // doctor must tell it is no file without opening it for a read.
    ASSERT_EQ(::mkfifo((folder.path() / "RDR2.exe").c_str(), 0600), 0);
    folder.Remove("ScriptHookRDR2.log");
    ASSERT_EQ(::mkfifo((folder.path() / "ScriptHookRDR2.log").c_str(), 0600), 0);
    const DoctorReport report = folder.Diagnose();
    // parts[0] is the game.
    EXPECT_EQ(report.parts[0].state, PartState::NotAFile);
    ASSERT_TRUE(report.hostLog.has_value());
    EXPECT_FALSE(report.hostLog->readable);
    EXPECT_EQ(report.ExitStatus(), 2);
}

class WithoutPermission : public testing::Test {
  protected:
    void SetUp() override {
        // root ignores file permissions, so fs::perms::none would leave every file readable.
        if (::geteuid() == 0) {
            GTEST_SKIP() << "permissions do not bind root";
        }
    }
};

TEST_F(WithoutPermission, UnreadableFilesAreReportedNotThrown) {
    GameFolder folder;
    // parts[3] and parts[4] below are the module and the configuration.
    fs::permissions(folder.path() / "Ostrelle.ini", fs::perms::none);
    fs::permissions(folder.path() / "Ostrelle.asi", fs::perms::none);
    folder.Put("ScriptHookRDR2.log", "FATAL: x\n");
    fs::permissions(folder.path() / "ScriptHookRDR2.log", fs::perms::none);
    const DoctorReport report = folder.Diagnose();
    EXPECT_EQ(report.parts[3].state, PartState::Unreadable);
    EXPECT_EQ(report.parts[4].state, PartState::Unreadable);
    // checkError carries why the configuration's check could not run.
    EXPECT_NE(report.checkError, "");
    ASSERT_TRUE(report.hostLog.has_value());
    EXPECT_FALSE(report.hostLog->readable);
    EXPECT_EQ(report.ExitStatus(), 2);
    EXPECT_NE(ostrelle::tool::FormatDoctor(report).find("but it cannot be read"),
              std::string::npos);
}

TEST_F(WithoutPermission, UnreadableFolders) {
    GameFolder folder;
    folder.Move("Ostrelle.asi", fs::path("scripts") / "Ostrelle.asi");
    folder.Put(fs::path("locked") / "x", "x");
    fs::permissions(folder.path() / "locked", fs::perms::none);
    const DoctorReport report = folder.Diagnose();
    // Restored at once, before anything else touches the folder.
    fs::permissions(folder.path() / "locked", fs::perms::owner_all);
    // The locked folder beside scripts does not stop the search one level down.
    EXPECT_EQ(report.parts[3].state, PartState::Misplaced);

    // Now the game folder itself is unreadable: folderError is set and the status is 2.
    fs::permissions(folder.path(), fs::perms::none);
    const DoctorReport none = folder.Diagnose();
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_NE(none.folderError, "");
    EXPECT_EQ(none.ExitStatus(), 2);
}

}  // namespace

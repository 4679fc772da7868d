// `ostrelle check --fix` where POSIX file systems differ from Windows: links,
// permission bits, and writes that fail for real, even for root.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "cli_capture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileNames;
using testing_support::ReadBytes;
using tool_testing::Cli;

constexpr char kSlip[] = "[weapons]\nList=\nWEAPON_RIFLE_VARMINT\n";
constexpr char kFixed[] = "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n";

// The file a link names is rewritten, with its backup beside it; the link
// stays a link.
TEST(FixFilePosix, RewritesTheFileALinkNames) {
    testing_support::TempDir folder;
    fs::create_directory(folder.Path() / "game");
    const fs::path real = folder.Write("game/Ostrelle.ini", kSlip);
    const fs::path link = folder.Path() / "Ostrelle.ini";
    fs::create_symlink(real, link);
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"check", "--fix", link.string()}, out, err), 0) << err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), kFixed);
    EXPECT_EQ(ReadBytes(real.string() + ".bak"), kSlip);
    EXPECT_EQ(FileNames(folder.Path()), (std::set<std::string>{"Ostrelle.ini", "game"}));
}

TEST(FixFilePosix, KeepsTheFilesPermissions) {
    testing_support::TempDir folder;
    const fs::path file = folder.Write("Ostrelle.ini", kSlip);
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(file, mode);
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"check", "--fix", file.string()}, out, err), 0) << err;
    EXPECT_EQ(ReadBytes(file), kFixed);
    EXPECT_EQ(fs::status(file).permissions(), mode);
}

// A name too long for the file system makes a write fail whoever runs the
// tool: with the backup, nothing is written; with the temporary file, the
// backup stays and the original is whole.
struct LongName {
    const char* name;
    std::size_t length;  // of the file's name; the longest a folder takes is 255
    bool backupWritten;
    const char* says;
};

void PrintTo(const LongName& longName, std::ostream* out) {
    *out << longName.name;
}

class FailingWrite : public testing::TestWithParam<LongName> {};

TEST_P(FailingWrite, LeavesTheOriginalWhole) {
    testing_support::TempDir folder;
    const std::string name = std::string(GetParam().length - 4, 'o') + ".ini";
    const fs::path file = folder.Path() / name;
    {
        std::ofstream out(file, std::ios::binary);
        out << kSlip;
    }
    if (!fs::exists(file)) {
        GTEST_SKIP() << "the file system takes no name of " << name.size() << " bytes";
    }
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"check", "--fix", file.string()}, out, err), 2);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find(GetParam().says), std::string::npos) << err;
    EXPECT_EQ(ReadBytes(file), kSlip);
    std::set<std::string> names{name};
    if (GetParam().backupWritten) {
        names.insert(name + ".bak");
        EXPECT_EQ(ReadBytes(file.string() + ".bak"), kSlip);
    }
    EXPECT_EQ(FileNames(folder.Path()), names);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailingWrite,
    testing::Values(LongName{"Backup", 252, false, ".bak: File name too long; nothing was written"},
                    LongName{"TemporaryFile", 250, true, ".fixing: File name too long; "}),
    [](const testing::TestParamInfo<LongName>& info) { return info.param.name; });

}  // namespace

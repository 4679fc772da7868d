// What `check --fix --dry-run` prints, given as it is to GNU patch, makes
// exactly the file `check --fix` writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ostrelle/common/text.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::PrintableWhole;
using testing_support::PrintTo;
using testing_support::ReadBytes;
using tool_testing::Cli;

bool HavePatch() {
    return std::system("patch --version > /dev/null 2>&1") == 0;
}

// Many lines, a copy of an earlier name now and then, and a header in the
// wrong case at the top: hunks far apart and close together.
std::string LongFile() {
    std::string text = "[weapons]\r\nList=\r\n";
    for (int line = 0; line < 3000; ++line) {
        text += "WEAPON_NAME_" + std::to_string(line % 37 == 36 ? line / 2 : line) + "\r\n";
    }
    return text;
}

struct PatchCase {
    const char* name;
    std::string content;
    // Makes the content instead, when the test runs: a large file is not
    // built when the tests are registered.
    std::string (*make)() = nullptr;

    std::string Content() const { return make != nullptr ? make() : content; }
};

class PatchedByTheDiff : public testing::TestWithParam<PatchCase> {};

TEST_P(PatchedByTheDiff, IsWhatFixWrites) {
    if (!HavePatch()) {
        GTEST_SKIP() << "GNU patch is not installed";
    }
    const testing_support::TempDir folder;
    const std::string content = GetParam().Content();
    const std::string file = folder.Write("Ostrelle.ini", content);
    std::string out;
    std::string err;
    ASSERT_EQ(Cli({"check", "--fix", "--dry-run", file}, out, err), 1) << out << err;
    folder.Write("dry-run.txt", out);

    const fs::path patched = folder.Path() / "patched.ini";
    const std::string command = "patch --batch --silent --output='" + patched.string() + "' '" +
                                file + "' < '" + (folder.Path() / "dry-run.txt").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << out;
    EXPECT_EQ(ReadBytes(file), content);

    Cli({"check", "--fix", file}, out, err);
    EXPECT_EQ(PrintableWhole(ReadBytes(patched)), PrintableWhole(ReadBytes(file)));
}

INSTANTIATE_TEST_SUITE_P(
    Files, PatchedByTheDiff,
    testing::Values(
        // A byte order mark, CR LF, lines moved, split and removed.
        PatchCase{"ByteOrderMarkAndCrLf",
                  "\xEF\xBB\xBF"
                  "ENABLED=0 ; off for now\r\n"
                  "[weapons] ; my guns\r\n"
                  "list= WEAPON_REPEATER_CARBINE ; the carbine\r\n"
                  "WEAPON_RIFLE_BOLTACTION\r\n"
                  "weapon_repeater_carbine\r\n"},
        PatchCase{"SwitchLastWithoutLineEnd",
                  "[General]\r\n[Weapons]\r\nList=\r\nWEAPON_RIFLE_VARMINT\r\nENABLED=0"},
        PatchCase{"SwitchMovedUp",
                  "[General]\n; the switch\n[Weapons]\nENABLED=0\nList=\nWEAPON_RIFLE_VARMINT\n"},
        PatchCase{"CopyLastWithoutLineEnd",
                  "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\nweapon_rifle_varmint"},
        PatchCase{"TwoByteOrderMarks",
                  "\xEF\xBB\xBF\xEF\xBB\xBF[General]\nENABLED=0\n[weapons]\nList=\nW\n"},
        PatchCase{"MixedLineEnds",
                  "[General]\nENABLED=1\r\n[weapons]\r\nList=\nWEAPON_RIFLE_VARMINT\r\n"
                  "WEAPON_REVOLVER_LEMAT"},
        PatchCase{"LongFile", {}, LongFile}),
    testing_support::CaseName());

}  // namespace

// `ostrelle check --fix` where Windows differs: a fixed file keeps its
// attributes, and a read-only one is refused in Explorer's words.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>

#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"
#include "tools/ostrelle/support/header_slip.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileNames;
using testing_support::PrintTo;
using testing_support::ReadBytes;
using tool_testing::Cli;
using tool_testing::kFixedCrlf;
using tool_testing::kSlipCrlf;

struct Attributes {
    const char* name;
    // Attribute bits set on the file before the fix; each of them must still be set afterwards.
    DWORD set;
};

class KeepsAttributes : public testing::TestWithParam<Attributes> {};

// Players hide the file, or a mod manager marks it: the marks outlive the
// fix. (Windows may add Archive, as to any file written.)
TEST_P(KeepsAttributes, OfTheFixedFile) {
    testing_support::TempDir folder;
    const fs::path file = folder.Write("Ostrelle.ini", kSlipCrlf);
    // GetLastError is printed when the attributes cannot be set, so a setup failure is not
    // mistaken for a failure of the fix.
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), GetParam().set)) << GetLastError();
    std::string out;
    std::string err;
    const int status = Cli({"check", "--fix", file.string()}, out, err);
    // The attributes are read first and only then reset to normal, so the check below sees what
    // the fix left.
    const DWORD after = GetFileAttributesW(file.c_str());
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(ReadBytes(file), kFixedCrlf);
    // Masked with the bits that were set: bits Windows adds, such as Archive, do not fail the
    // test.
    EXPECT_EQ(after & GetParam().set, GetParam().set) << std::hex << after;
}

INSTANTIATE_TEST_SUITE_P(Table, KeepsAttributes,
                         testing::Values(Attributes{"Hidden", FILE_ATTRIBUTE_HIDDEN},
                                         Attributes{"HiddenSystemAndArchive",
                                                    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                        FILE_ATTRIBUTE_ARCHIVE}),
                         testing_support::CaseName());

TEST(FixFileWin32, ReadOnlyFileSaysWhereToClearTheMark) {
    testing_support::TempDir folder;
    const fs::path file = folder.Write("Ostrelle.ini", kSlipCrlf);
    // With Read-only set, the fix must refuse before writing anything.
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY)) << GetLastError();
    std::string out;
    std::string err;
    const int status = Cli({"check", "--fix", file.string()}, out, err);
    // Cleared again straight after the run, so the file is not left read-only.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "ostrelle: " + file.string() +
                       " is read-only; nothing was written; to let the fix write it, right-click "
                       "it in Explorer, choose Properties, clear Read-only and press OK\n");
    // Stdout still gets a summary, whose fixed line says that nothing was fixed and why.
    EXPECT_TRUE(out.starts_with("fixed:    nothing, as " + file.string() + " is read-only;"))
        << out;
    EXPECT_EQ(ReadBytes(file), kSlipCrlf);
    // No backup or temporary file is made for a refused file.
    EXPECT_EQ(FileNames(folder.Path()), std::set<std::string>{"Ostrelle.ini"});
}

}  // namespace

// `ostrelle check --fix` on a file another program holds open. With read,
// write and delete sharing, as the module and careful editors open files,
// Windows may replace the file or refuse; either way the original or its
// fixed text is whole, and the backup holds the original.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "support/case_names.h"
#include "support/held_file_win32.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"
#include "tools/ostrelle/support/header_slip.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileNames;
using testing_support::HeldFile;
using testing_support::PrintTo;
using testing_support::ReadBytes;
using tool_testing::Cli;
using tool_testing::kFixedCrlf;
using tool_testing::kSlipCrlf;

struct Holder {
    const char* name;
    DWORD shareMode;
    bool mayReplace;  // false: Windows must refuse the replace
};

class FixWhileHeld : public testing::TestWithParam<Holder> {};

TEST_P(FixWhileHeld, ReplacesOrLeavesTheOriginalWhole) {
    testing_support::TempDir folder;
    const fs::path file = folder.Write("Ostrelle.ini", kSlipCrlf);
    std::string out;
    std::string err;
    int status = 0;
    {
        HeldFile held(file, GetParam().shareMode);
        status = Cli({"check", "--fix", file.string()}, out, err);
    }
    EXPECT_EQ(ReadBytes(file.string() + ".bak"), kSlipCrlf);
    EXPECT_EQ(FileNames(folder.Path()),
              (std::set<std::string>{"Ostrelle.ini", "Ostrelle.ini.bak"}));
    if (status == 0) {
        std::cout << "[          ] the replace succeeded\n";
        EXPECT_TRUE(GetParam().mayReplace) << "replaced a file held without delete sharing";
        EXPECT_EQ(ReadBytes(file), kFixedCrlf);
        EXPECT_EQ(err, "");
        EXPECT_NE(out.find("backup:   " + file.string() + ".bak,"), std::string::npos) << out;
    } else {
        std::cout << "[          ] the replace was refused: " << err;
        EXPECT_EQ(status, 2);
        EXPECT_EQ(ReadBytes(file), kSlipCrlf);
        EXPECT_EQ(out, "");
        EXPECT_TRUE(err.starts_with("ostrelle: cannot replace " + file.string() + ": ")) << err;
        EXPECT_TRUE(
            err.ends_with("; it is as it was, and so is its backup " + file.string() + ".bak\n"))
            << err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FixWhileHeld,
    testing::Values(Holder{"ReadWriteAndDeleteSharing",
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
                    Holder{"ReadAndWriteSharingOnly", FILE_SHARE_READ | FILE_SHARE_WRITE, false}),
    testing_support::CaseName());

}  // namespace

// Files that are not regular files must not be read, nor block the game. A
// FIFO named like the file is a case of the bad-input table.
#include <gtest/gtest.h>

#include <string>

#include "config/ini_document.h"
#include "config/list_reader.h"
#include "platform/file_system.h"
#include "platform/standard_error.h"
#include "support/captured_standard_error.h"

namespace {

class DeviceTest : public testing::TestWithParam<const char*> {};

TEST_P(DeviceTest, CannotBeOpened) {
    const std::string name = GetParam();
    ostrelle::IniDocumentReader reader(name, ostrelle::SystemFileSystem());
    EXPECT_FALSE(reader.stream.IsOpen());
    testing_support::CapturedStandardError standardError;
    EXPECT_TRUE(ostrelle::ReadListValue(name, "Weapons", "List", nullptr,
                                        ostrelle::SystemFileSystem(), ostrelle::StandardError())
                    .empty());
    EXPECT_EQ(standardError.Stop(), "Could not open file: " + name + "\n");
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceTest, testing::Values("/dev/zero", "/dev/null"),
                         [](const auto& info) { return std::string(info.param + 5); });

// A file the kernel makes up on reading reports a length of 0, and the one
// length query decides how much is read.
TEST(SpecialFilesTest, FileReportingNoLengthGivesNoLines) {
    ostrelle::IniDocumentReader reader("/proc/self/status", ostrelle::SystemFileSystem());
    ASSERT_TRUE(reader.stream.IsOpen());
    EXPECT_FALSE(reader.ReadAllLines().Next());
}

}  // namespace

// How the readers meet Windows: other programs holding the file, and the C
// runtime's own text mode as the reference for the list reader's lines.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/ini_document.h"
#include "config/list_reader.h"
#include "config/text_mode_file.h"
#include "config/text_mode_lines.h"
#include "platform/file_system.h"
#include "platform/input_file.h"
#include "platform/standard_error.h"
#include "support/captured_standard_error.h"
#include "support/case_names.h"
#include "support/held_file_win32.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;
using testing_support::HeldFile;
using testing_support::PrintTo;
using Lines = std::vector<std::string>;

// The switch is off and one name is listed, so each reader has a value to show it read the file.
constexpr char kConfiguration[] = "[General]\nENABLED=0\n[Weapons]\nList=WEAPON_A\n";

TEST(FileSharingTest, FileHeldWithReadAndWriteSharingIsRead) {
    testing_support::TempDir dir;
    const std::string name = dir.Write("Ostrelle.ini", kConfiguration);
    // While another handle holds the file with read and write sharing, both readers must still get
    // its content.
    HeldFile held(name, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_EQ(ostrelle::ReadListValue(name, "Weapons", "List", nullptr,
                                      ostrelle::SystemFileSystem(), ostrelle::StandardError()),
              Lines{"WEAPON_A"});
    ostrelle::IniDocumentReader reader(name, ostrelle::SystemFileSystem());
    ostrelle::IniDocument document;
    ASSERT_TRUE(reader.ReadInto(document));
    EXPECT_EQ(document["General"]["ENABLED"], "0");
}

TEST(FileSharingTest, FileHeldWithoutSharingCannotBeOpened) {
    testing_support::TempDir dir;
    const std::string name = dir.Write("Ostrelle.ini", kConfiguration);
    // With no sharing at all, the list reader returns an empty list and reports once, and the
    // document reader's stream stays closed.
    HeldFile held(name, 0);
    testing_support::CapturedStandardError standardError;
    EXPECT_TRUE(ostrelle::ReadListValue(name, "Weapons", "List", nullptr,
                                        ostrelle::SystemFileSystem(), ostrelle::StandardError())
                    .empty());
    EXPECT_EQ(standardError.Stop(), "Could not open file: " + name + "\n");
    ostrelle::IniDocumentReader reader(name, ostrelle::SystemFileSystem());
    EXPECT_FALSE(reader.stream.IsOpen());
}

class DeviceTest : public testing::TestWithParam<const char*> {};

// These device names must not open as if they were the configuration file.
TEST_P(DeviceTest, CannotBeOpened) {
    EXPECT_FALSE(ostrelle::InputFile::OpenSystemFile(GetParam()).IsOpen());
}

// Each instance is named after the device string itself.
INSTANTIATE_TEST_SUITE_P(Devices, DeviceTest, testing::Values("NUL", "CON"),
                         [](const auto& info) { return std::string(info.param); });

// The C runtime's text mode read a character at a time: its own buffering
// decides where a CR LF pair may be split.
Lines RuntimeTextModeLines(const std::string& name) {
    Lines lines;
    // The "rt" mode asks the runtime to do its own text translation, which serves as the reference
    // here.
    std::FILE* file = std::fopen(name.c_str(), "rt");
    EXPECT_NE(file, nullptr);
    if (file == nullptr) {
        return lines;
    }
    std::string line;
    // Tracks whether text follows the last LF. For "a\nb" this gives "a" and "b", while "a\n"
    // gives only "a", with no empty line after it.
    bool pending = false;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            pending = false;
        } else {
            line.push_back(static_cast<char>(c));
            pending = true;
        }
    }
    if (pending) {
        lines.push_back(line);
    }
    std::fclose(file);
    return lines;
}

struct TrickyFile {
    std::string name;
    std::string bytes;
};

// CR LF pairs, lone CRs and Ctrl-Z placed across the runtime's 4 KiB buffer
// and the list reader's 64 KiB block.
std::vector<TrickyFile> TrickyFiles() {
    std::vector<TrickyFile> files = {
        {"CrLf", "ab\r\ncd\r\n"s},
        {"LoneCr", "a\rb\n"s},
        {"CrBeforeCrLf", "a\r\r\n"s},
        {"CrAtTheEnd", "a\nb\r"s},
        {"OnlyCrs", "\r\r\r"s},
        {"CtrlZAfterText", "a\nb\x1A\nc\n"s},
        {"CtrlZInsideALine",
         "ab\x1A"
         "cd\nef"s},
        {"CtrlZFirst",
         "\x1A"
         "a\n"s},
        {"CrBeforeCtrlZ", "a\r\x1A\nb"s},
        {"NulBytes", "a\0b\r\n\0"s},
        {"CrLfOnEmptyLines", "\r\n\r\n"s},
        {"CrAloneAtTheEnd", "a\n\r"s},
    };
    for (const std::size_t boundary : {std::size_t{4096}, std::size_t{65536}}) {
        const std::string at = std::to_string(boundary);
        // Placing boundary minus one 'x' puts the next byte last in the block. With 4096 that byte
        // is at index 4095, so a CR there and its LF at 4096 fall in different blocks.
        const std::string before(boundary - 1, 'x');
        files.push_back({"CrLfAcross" + at, before + "\r\nz\r\n"});
        files.push_back({"TwoCrsAcross" + at, before + "\r\rz\n"});
        files.push_back({"CrCtrlZAcross" + at, before + "\r\x1A"
                                                        "z\n"});
        files.push_back({"CrLastAt" + at, before + "\r"});
        // With one 'x' fewer, the two CRs sit at boundary minus two and minus one, and the LF
        // begins the next block.
        files.push_back({"CrCrLfAcross" + at, before.substr(1) + "\r\r\n"});
    }
    return files;
}

class TextModeDifferentialTest : public testing::TestWithParam<TrickyFile> {};

TEST_P(TextModeDifferentialTest, SameLinesAsTheRuntimesTextMode) {
    testing_support::TempDir dir;
    const std::string name = dir.Write("tricky.ini", GetParam().bytes);
    ostrelle::InputFile file = ostrelle::InputFile::OpenSystemFile(name);
    ASSERT_TRUE(file.IsOpen());
    // The list reader's lines, read through the module's own file, must equal what the runtime's
    // text mode makes of the same bytes.
    EXPECT_EQ(testing_support::ReadTextModeLines(file), RuntimeTextModeLines(name));
}

INSTANTIATE_TEST_SUITE_P(Files, TextModeDifferentialTest, testing::ValuesIn(TrickyFiles()),
                         testing_support::CaseName());

}  // namespace

// The module's reader takes names as UTF-8 on Windows too, so that it opens
// the file the tool writes, whatever the letters; bytes that are not UTF-8
// open nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/input_file.h"
#include "support/case_names.h"
#include "support/temp_dir.h"

namespace {

using testing_support::PrintTo;

namespace fs = std::filesystem;

std::string ReadAll(ostrelle::InputFile& file) {
    std::string bytes;
    char block[256];
    while (const std::size_t got = file.Read(block, sizeof block)) {
        bytes.append(block, got);
    }
    return bytes;
}

fs::path Utf8Path(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// The name the ANSI calls make of these bytes.
fs::path AnsiPath(const std::string& bytes) {
    const int size = static_cast<int>(bytes.size());
    std::wstring wide(bytes.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), size)));
    return fs::path(wide);
}

struct Name {
    const char* name;
    const char* utf8;
};

class FileNamesOnWindows : public testing::TestWithParam<Name> {};

// Beside the file lies its name's UTF-8 read in the ANSI code page 1252, the
// file the ANSI call would have opened.
TEST_P(FileNamesOnWindows, OpensTheFileItsUtf8Names) {
    testing_support::TempDir dir;
    const std::string utf8 = GetParam().utf8;
    testing_support::WriteFile(dir.Path() / Utf8Path(utf8), "named");
    testing_support::WriteFile(dir.Path() / AnsiPath(utf8), "lookalike");
    ASSERT_NE(AnsiPath(utf8), Utf8Path(utf8));
    const std::u8string folder = dir.Path().u8string();
    ostrelle::InputFile file = ostrelle::InputFile::OpenSystemFile(
        std::string(folder.begin(), folder.end()) + "\\" + utf8);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(ReadAll(file), "named");
}

INSTANTIATE_TEST_SUITE_P(Table, FileNamesOnWindows,
                         testing::Values(Name{"Latin", "Ü.ini"}, Name{"Cyrillic", "Игры.ini"},
                                         Name{"EnDash", "Ostrelle – Kopie.ini"},
                                         Name{"BeyondSixteenBits", "🎮.ini"}),
                         testing_support::CaseName());

// Ü in the ANSI code page is the byte DC, which is no UTF-8: it opens
// nothing, not the file Ü.ini.
TEST(FileNamesOnWindows, BytesThatAreNoUtf8OpenNothing) {
    testing_support::TempDir dir;
    testing_support::InDirectory here(dir.Path());
    testing_support::WriteFile(Utf8Path("Ü.ini"), "named");
    EXPECT_FALSE(ostrelle::InputFile::OpenSystemFile("\xDC.ini").IsOpen());
    EXPECT_TRUE(ostrelle::InputFile::OpenSystemFile("Ü.ini").IsOpen());
}

}  // namespace

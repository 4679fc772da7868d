/*
 * Checks ReadLogTail against logs held in memory: each table case builds a file's bytes, reads its
 * tail within a byte limit, and compares the text and the whole-file number of its first line. A
 * path that was never added gives no tail at all.
 */
#include "ostrelle/files/log_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>

#include "ostrelle/platform/memory_file_access.h"
#include "support/case_names.h"

namespace {

using testing_support::PrintTo;

// Each byte of ASCII text followed by NUL: UTF-16 LE without a mark.
std::string Utf16Le(const std::string& text) {
    // For "ab" this gives the four bytes a, NUL, b, NUL; each char is taken as one code unit, so
    // only ASCII text comes out as its true UTF-16.
    std::string bytes;
    for (const char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

struct TailCase {
    const char* name;
    std::string (*bytes)();
    std::size_t limit;
    std::string text;
    std::size_t firstLine;
};

// Whatever the limit cuts, the tail starts where a line starts, and its
// first line has the number it has in the whole file.
const TailCase kTails[] = {
    {"SmallLogWholeWithoutItsMark", [] { return std::string("\xEF\xBB\xBFone\ntwo\n"); }, 64,
     "one\ntwo\n", 1},
    {"LineCutByTheLimitIsLeftOut", [] { return std::string("one\ntwo\nthree\nfour\n"); }, 8,
     "four\n", 4},
    {"LimitAtALineStart", [] { return std::string("one\ntwo\nthree\n"); }, 6, "three\n", 3},
    {"LimitBetweenCrAndLf", [] { return std::string("one\r\ntwo\r\nthree\r\n"); }, 8, "three\r\n",
     3},
    {"CrAloneEndsLines", [] { return std::string("one\rtwo\rthree\rfour\r"); }, 7, "four\r", 4},
    {"Utf16WithoutMarkFromAnEvenByte", [] { return Utf16Le("one\ntwo\nthree\n"); }, 13, "three\n",
     3},
    {"Utf8MarkAndNulsStayBytes",
     [] { return std::string("\xEF\xBB\xBFone\n\0\0two\nthree\n", 19); }, 7, "three\n", 3},
};

class LogTails : public testing::TestWithParam<TailCase> {};

TEST_P(LogTails, StartAtALineWithItsNumber) {
    const TailCase& c = GetParam();
    ostrelle::tool::MemoryFileAccess files;
    const std::string bytes = c.bytes();
    files.AddFile("game/x.log", bytes);
    const std::optional<ostrelle::tool::LogTail> tail =
        ostrelle::tool::ReadLogTail(files, "game/x.log", bytes.size(), c.limit);
    ASSERT_TRUE(tail.has_value());
    EXPECT_EQ(tail->text, c.text);
    EXPECT_EQ(tail->firstLine, c.firstLine);
}

INSTANTIATE_TEST_SUITE_P(Files, LogTails, testing::ValuesIn(kTails), testing_support::CaseName());

TEST(LogTail, NothingOfAFileThatCannotBeRead) {
    ostrelle::tool::MemoryFileAccess files;
    EXPECT_FALSE(ostrelle::tool::ReadLogTail(files, "game/x.log", 100, 10).has_value());
}

}  // namespace

/*
 * Checks that TextModeLines splits bytes into the same lines however the input is cut into blocks,
 * and that ReadTextModeLines gives those lines through an InputFile. Split drives the splitter by
 * hand: it takes every ready line from Next, stops once Ended is true, and otherwise copies what
 * Space offers and Commits it. The table sets the rules: LF or a CR LF pair ends a line, any other
 * CR stays, NUL is ordinary, and Ctrl-Z ends the input.
 */
#include "config/text_mode_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/text_mode_file.h"
#include "platform/input_file.h"
#include "support/case_names.h"

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;
using testing_support::PrintTo;

// Feeds bytes in blocks of blockSize, so that every boundary position is met
// by some block size.
Lines Split(const std::string& bytes, std::size_t blockSize) {
    ostrelle::TextModeLines splitter(blockSize);
    Lines lines;
    std::size_t fed = 0;
    for (;;) {
        if (const auto line = splitter.Next()) {
            lines.emplace_back(*line);
            continue;
        }
        if (splitter.Ended()) {
            return lines;
        }
        const std::span<char> space = splitter.Space();
        // The copy is capped by both the offered space and the bytes not yet fed; if Space offers
        // 2, five bytes go in as 2, 2, 1 and then 0.
        const std::size_t count = std::min(space.size(), bytes.size() - fed);
        std::memcpy(space.data(), bytes.data() + fed, count);
        fed += count;
        // After the last byte, count is 0 on every pass, so the loop relies on that empty Commit
        // to bring the splitter to Ended; otherwise it would never return.
        splitter.Commit(count);
    }
}

struct TextModeCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

const TextModeCase kTextModeCases[] = {
    {"Empty", ""s, {}},
    {"LastLineWithoutLineFeed", "a\nbc"s, {"a", "bc"}},
    {"NothingAfterFinalLineFeed", "a\n"s, {"a"}},
    {"EmptyLines", "\n\n"s, {"", ""}},
    {"CrLf", "ab\r\ncd\r\n"s, {"ab", "cd"}},
    {"CrLfOnEmptyLines", "\r\n\r\n"s, {"", ""}},
    {"LoneCrStays", "a\rb\n"s, {"a\rb"}},
    {"OnlyTheCrNextToTheLfGoes", "a\r\r\n"s, {"a\r"}},
    {"CrBeforeEndOfFile", "a\nb\r"s, {"a", "b\r"}},
    {"CrAloneAtEnd", "a\n\r"s, {"a", "\r"}},
    {"OnlyCrs", "\r\r\r"s, {"\r\r\r"}},
    {"CtrlZEndsInput", "a\nb\x1A\nc\n"s, {"a", "b"}},
    {"CtrlZInsideALine",
     "ab\x1A"
     "cd\nef"s,
     {"ab"}},
    {"CtrlZFirst",
     "\x1A"
     "a\n"s,
     {}},
    {"CtrlZAfterLineFeed", "a\n\x1A"s, {"a"}},
    {"CrBeforeCtrlZStays", "a\r\x1A\nb"s, {"a\r"}},
    {"NulIsOrdinary", "a\0b\n"s, {"a\0b"s}},
};

class TextModeLinesTest : public testing::TestWithParam<TextModeCase> {};

TEST_P(TextModeLinesTest, SameLinesAtEveryBlockBoundary) {
    const TextModeCase& c = GetParam();
    // Sizes run to one past the input length, so a block bigger than the whole input is tried too:
    // the four bytes of LastLineWithoutLineFeed run at sizes 1 to 5, and Empty runs once at size
    // 1.
    for (std::size_t blockSize = 1; blockSize <= c.bytes.size() + 1; ++blockSize) {
        EXPECT_EQ(Split(c.bytes, blockSize), c.lines) << "block size " << blockSize;
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, TextModeLinesTest, testing::ValuesIn(kTextModeCases),
                         testing_support::CaseName());

// The file reader's own block size, with a CR LF pair across the first
// boundary and a line longer than a whole block.
TEST(TextModeFileTest, CrLfAcrossTheReadBlockBoundary) {
    constexpr std::size_t kBlock = ostrelle::TextModeLines::kDefaultBlockSize;
    // Being one byte short of a block puts the CR last in the first block and its LF first in the
    // next, and the long line then spans more than two blocks.
    const std::string first(kBlock - 1, 'x');
    const std::string longLine(2 * kBlock + 3, 'y');
    const std::string bytes = first + "\r\n" + longLine + "\r\nz\r";
    ostrelle::InputFile file = ostrelle::InputFile::FromMemory(bytes);
    EXPECT_EQ(testing_support::ReadTextModeLines(file), (Lines{first, longLine, "z\r"}));
}

}  // namespace

namespace testing_support {

std::vector<std::string> ReadTextModeLines(ostrelle::InputFile& file) {
    ostrelle::TextModeLines splitter;
    std::vector<std::string> lines;
    std::string_view line;
    // line is a string_view, so emplace_back copies its characters into an owned string.
    while (ostrelle::NextTextModeLine(file, splitter, line)) {
        lines.emplace_back(line);
    }
    return lines;
}

}  // namespace testing_support

// How pieces of the file show in the tool's messages: short ones whole, long
// ones cut short with their length, so that the output stays small whatever
// the file holds.
#include "ostrelle/common/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.h"

namespace {

using namespace std::string_literals;
using ostrelle::tool::DisplayName;
using ostrelle::tool::Printable;
using ostrelle::tool::PrintableWhole;
using ostrelle::tool::Quoted;
using testing_support::PrintTo;

// Builds a run of count letters A, so a case can state its text and its expected output as A(n)
// plus a short tail.
std::string A(std::size_t count) {
    return std::string(count, 'A');
}

// The text is made by the test: `as` letters A, then the rest. One of them is
// megabytes long, too large to build when the tests are registered.
struct ShownCase {
    const char* name;
    // Count of leading A bytes, kept as a number so that the 1,234,567-byte text is built only
    // inside the test body.
    std::size_t as;
    // Bytes appended after the As; the multi-byte, control and quote cases put them so that they
    // fall just before, across or after the 200-byte cut.
    std::string rest;
    // Expected Printable output: escapes control bytes but leaves a double quote and a backslash
    // as they are.
    std::string printable;
    // Expected Quoted output: the same text in double quotes, with the quote and backslash escaped
    // too, and the length placed after the closing quote.
    std::string quoted;
};

class Shown : public testing::TestWithParam<ShownCase> {};

TEST_P(Shown, AsPrintableAndQuoted) {
    const ShownCase& c = GetParam();
    const std::string text = A(c.as) + c.rest;
    EXPECT_EQ(Printable(text), c.printable);
    EXPECT_EQ(Quoted(text), c.quoted);
}

// Worked case TwoByteCharacterAcrossTheCut: 199 As, a two-byte character in bytes 200 and 201,
// then 9 As make 210 bytes; the character does not fit whole in 200 bytes, so it is dropped and
// 199 As show with the length 210. A control byte before the cut shows as \x1F, so the shown text
// may pass 200 characters: the limit counts bytes of the input.
INSTANTIATE_TEST_SUITE_P(
    Texts, Shown,
    testing::Values(
        ShownCase{"ShortWithEscapes", 0, "a\t\"b\\\r\x01", "a\\t\"b\\\\r\\x01",
                  "\"a\\t\\\"b\\\\\\r\\x01\""},
        ShownCase{"Empty", 0, "", "", "\"\""},
        ShownCase{"ExactlyTheLimit", 200, "", A(200), '"' + A(200) + '"'},
        ShownCase{"OneByteOver", 201, "", A(200) + "... (201 bytes)",
                  '"' + A(200) + "...\" (201 bytes)"},
        ShownCase{"LengthInGroupsOfThree", 1'234'567, "", A(200) + "... (1,234,567 bytes)",
                  '"' + A(200) + "...\" (1,234,567 bytes)"},
        ShownCase{"TwoByteCharacterAcrossTheCut", 199,
                  "\xC3\xA9"
                  "AAAAAAAAA",
                  A(199) + "... (210 bytes)", '"' + A(199) + "...\" (210 bytes)"},
        ShownCase{"TwoByteCharacterEndingAtTheCut", 198,
                  "\xC3\xA9"
                  "B",
                  A(198) + "\xC3\xA9... (201 bytes)", '"' + A(198) + "\xC3\xA9...\" (201 bytes)"},
        ShownCase{"ThreeByteCharacterAcrossTheCut", 198, "\xE2\x82\xAC", A(198) + "... (201 bytes)",
                  '"' + A(198) + "...\" (201 bytes)"},
        ShownCase{"FourByteCharacterAcrossTheCut", 197, "\xF0\x9F\x94\xAB",
                  A(197) + "... (201 bytes)", '"' + A(197) + "...\" (201 bytes)"},
        ShownCase{"FourByteCharacterEndingAtTheCut", 196,
                  "\xF0\x9F\x94\xAB"
                  "B",
                  A(196) + "\xF0\x9F\x94\xAB... (201 bytes)",
                  '"' + A(196) + "\xF0\x9F\x94\xAB...\" (201 bytes)"},
        // Bytes that are no UTF-8 show one by one, so any of them may end it.
        ShownCase{"Latin1ByteBeforeTheCut", 199, "\xE9\xE9", A(199) + "\xE9... (201 bytes)",
                  '"' + A(199) + "\xE9...\" (201 bytes)"},
        ShownCase{"LeadByteWithoutItsContinuation", 199,
                  "\xC3"
                  "B",
                  A(199) + "\xC3... (201 bytes)", '"' + A(199) + "\xC3...\" (201 bytes)"},
        ShownCase{"ControlByteBeforeTheCut", 199,
                  "\x1F"
                  "B",
                  A(199) + "\\x1F... (201 bytes)", '"' + A(199) + "\\x1F...\" (201 bytes)"},
        ShownCase{"ControlByteAfterTheCut", 200, "\t", A(200) + "... (201 bytes)",
                  '"' + A(200) + "...\" (201 bytes)"},
        ShownCase{"QuoteAndBackslashBeforeTheCut", 198,
                  "\"\\"
                  "B",
                  A(198) + "\"\\... (201 bytes)", '"' + A(198) + "\\\"\\\\...\" (201 bytes)"}),
    testing_support::CaseName());

// A name shows bare when it is non-empty, has no space and fits in 200 bytes; otherwise it is
// quoted. The 310-byte case keeps its first 200 bytes, the 10 of "WEAPON_A B" and 190 As.
TEST(DisplayName, QuotesANameCutShort) {
    const std::pair<std::string, std::string> cases[] = {
        {"WEAPON_A", "WEAPON_A"},
        {"WEAPON_A B", "\"WEAPON_A B\""},
        {"", "\"\""},
        {A(200), A(200)},
        {A(201), '"' + A(200) + "...\" (201 bytes)"},
        {"WEAPON_A B" + A(300), "\"WEAPON_A B" + A(190) + "...\" (310 bytes)"},
    };
    for (const auto& [name, shown] : cases) {
        // Streams the name's size so that a failure shows which case it was.
        EXPECT_EQ(DisplayName(name), shown) << name.size();
    }
}

// PrintableWhole escapes as Printable does but never cuts: 601 bytes come out as 602, with the tab
// as \t.
TEST(PrintableWhole, EscapesEveryByteOfALongText) {
    const std::string text = A(300) + "\t" + A(300);
    EXPECT_EQ(PrintableWhole(text), A(300) + "\\t" + A(300));
    EXPECT_EQ(PrintableWhole("a\"\\\r"), "a\"\\\\r");
}

}  // namespace

// The tool's UTF-8 as UTF-16 for the Windows console, arriving in pieces cut
// anywhere, as a stream buffer empties.
#include "ostrelle/platform/utf8_to_utf16.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;
using ostrelle::tool::Utf8ToUtf16;
using testing_support::PrintTo;

struct Text {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

std::u16string InPieces(const std::vector<std::string>& pieces) {
    Utf8ToUtf16 converter;
    std::u16string out;
    for (const std::string& piece : pieces) {
        out += converter.Convert(piece);
    }
    return out + converter.Finish();
}

class Utf8ToUtf16Table : public testing::TestWithParam<Text> {};

TEST_P(Utf8ToUtf16Table, Whole) {
    EXPECT_EQ(InPieces({GetParam().utf8}), GetParam().utf16);
}

// Cut at every place, and byte by byte: the same text comes out.
TEST_P(Utf8ToUtf16Table, CutAnywhere) {
    const std::string& utf8 = GetParam().utf8;
    for (std::size_t cut = 0; cut <= utf8.size(); ++cut) {
        EXPECT_EQ(InPieces({utf8.substr(0, cut), utf8.substr(cut)}), GetParam().utf16)
            << "cut after " << cut << " bytes";
    }
    std::vector<std::string> bytes;
    for (const char c : utf8) {
        bytes.emplace_back(1, c);
    }
    EXPECT_EQ(InPieces(bytes), GetParam().utf16);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToUtf16Table,
    testing::Values(Text{"Ascii", "Ostrelle.ini\n", u"Ostrelle.ini\n"},
                    Text{"TwoBytes", "J\xC3\xBCrgen", u"J\u00FCrgen"},
                    Text{"ThreeBytes", "RDR2 \xE2\x80\x93 Mods", u"RDR2 \u2013 Mods"},
                    Text{"Cyrillic", "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B",
                         u"\u0418\u0433\u0440\u044B"},
                    Text{"SurrogatePair", "\xF0\x9F\x8E\xAE!", u"\xD83C\xDFAE!"},
                    Text{"StrayContinuation", "a\x80z", u"a\uFFFDz"},
                    Text{"NoLeadByte", "\xFF\xC0\xAF", u"\uFFFD\uFFFD\uFFFD"},
                    Text{"CutOffBeforeAscii", "\xE2\x80z", u"\uFFFDz"},
                    Text{"CutOffAtTheEnd", "z\xF0\x9F\x8E", u"z\uFFFD"},
                    Text{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                    Text{"OverlongThreeBytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
                    Text{"BeyondUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}),
    testing_support::CaseName());

// A character cut between two pieces shows once its last byte has come, and
// not as two broken halves.
TEST(Utf8ToUtf16, HoldsACutCharacterForTheNextPiece) {
    Utf8ToUtf16 converter;
    EXPECT_EQ(converter.Convert("a\xE2\x80"), u"a");
    EXPECT_EQ(converter.Convert("\x93"), u"\u2013");
    EXPECT_EQ(converter.Convert("\xF0\x9F"), u"");
    EXPECT_EQ(converter.Convert("\x8E"), u"");
    EXPECT_EQ(converter.Convert("\xAE"), u"\xD83C\xDFAE");
    EXPECT_EQ(converter.Finish(), u"");
}

}  // namespace

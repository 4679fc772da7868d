#include "ostrelle/fix/fix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "ostrelle/check/check.h"
#include "ostrelle/common/text.h"
#include "support/case_names.h"
#include "tools/ostrelle/support/finding_codes.h"
#include "tools/ostrelle/support/meant_names.h"

namespace {

using namespace std::string_literals;
using ostrelle::tool::AppliedFix;
using ostrelle::tool::CheckBytes;
using ostrelle::tool::CheckReport;
using ostrelle::tool::FixBytes;
using ostrelle::tool::FixedText;
using ostrelle::tool::PrintableWhole;
using testing_support::PrintTo;
using tool_testing::CodesAtLines;
using tool_testing::MeantNames;

// A file before and after, byte for byte, and the fixes made, each as its
// code at its line in the file before.
struct FixCase {
    const char* name;
    std::string before;
    std::string after;
    std::vector<std::string> made;
};

class FixCases : public testing::TestWithParam<FixCase> {};

TEST_P(FixCases, GiveExactlyTheseBytes) {
    const FixCase& c = GetParam();
    const FixedText result = FixBytes(c.before);
    EXPECT_EQ(PrintableWhole(result.bytes), PrintableWhole(c.after));
    EXPECT_EQ(CodesAtLines(result.made), c.made);
    EXPECT_TRUE(result.settled);
    for (const AppliedFix& made : result.made) {
        EXPECT_FALSE(made.change.empty()) << ostrelle::tool::CodeName(made.code);
    }
}

// A fixed file has nothing more to fix.
TEST_P(FixCases, FixingAgainChangesNothing) {
    const std::string once = FixBytes(GetParam().before).bytes;
    const FixedText twice = FixBytes(once);
    EXPECT_EQ(twice.bytes, once);
    EXPECT_EQ(CodesAtLines(twice.made), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, FixCases,
    testing::Values(
        FixCase{"ByteOrderMarkHidingTheHeader",
                "\xEF\xBB\xBF[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                {"bom-hides-header@1"}},
        // Both marks go, and the [General] they hid is seen again: no second
        // one is made for the switch under it.
        FixCase{"TwoByteOrderMarksHidingGeneral",
                "\xEF\xBB\xBF\xEF\xBB\xBF[General]\nENABLED=0\n[Weapons]\nList=\nWEAPON_RIFLE_"
                "VARMINT\n",
                "[General]\nENABLED=0\n[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                {"double-bom@1"}},
        FixCase{"TwoByteOrderMarksHidingAHeaderInLowerCase",
                "\xEF\xBB\xBF\xEF\xBB\xBF[weapons]\r\nList=\r\nWEAPON_RIFLE_VARMINT\r\n",
                "[Weapons]\r\nList=\r\nWEAPON_RIFLE_VARMINT\r\n",
                {"double-bom@1", "section-spelling@1"}},
        FixCase{"SectionInLowerCase",
                "[weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                {"section-spelling@1"}},
        // The indent stays; blanks after the header go with the rewritten line.
        FixCase{"BlanksInsideBracketsCrLf",
                "  [ Weapons ] \r\nList=\r\nWEAPON_RIFLE_VARMINT\r\n",
                "  [Weapons]\r\nList=\r\nWEAPON_RIFLE_VARMINT\r\n",
                {"section-spelling@1"}},
        // Once the header is right, the mark is seen to hide it.
        FixCase{"ByteOrderMarkAndLowerCase",
                "\xEF\xBB\xBF[weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                {"section-spelling@1", "bom-hides-header@1"}},
        // A mark that hides nothing is no slip.
        FixCase{"ByteOrderMarkBeforeAComment",
                "\xEF\xBB\xBF; guns\n[weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                "\xEF\xBB\xBF; guns\n[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                {"section-spelling@2"}},
        FixCase{"RemarkAfterTheHeader",
                "[Weapons] ; my guns\nList=\nWEAPON_RIFLE_VARMINT\n",
                "; my guns\n[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                {"header-remark@1"}},
        FixCase{"KeyInLowerCase",
                "[Weapons]\nlist =\nWEAPON_RIFLE_VARMINT\n",
                "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                {"key-spelling@2"}},
        FixCase{"ListWithoutEquals",
                "[Weapons]\r\n\tList\r\nWEAPON_RIFLE_VARMINT\r\n",
                "[Weapons]\r\n\tList=\r\nWEAPON_RIFLE_VARMINT\r\n",
                {"list-without-equals@2"}},
        FixCase{"ListWithAColon",
                "[Weapons]\nLIST :\nWEAPON_RIFLE_VARMINT\n",
                "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                {"list-without-equals@2"}},
        FixCase{"BlankAfterEquals",
                "[Weapons]\nList= WEAPON_RIFLE_VARMINT\nWEAPON_REVOLVER_LEMAT\n",
                "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\nWEAPON_REVOLVER_LEMAT\n",
                {"blank-after-equals@2"}},
        // The new line takes the CR LF of the line it came from; the last
        // line still has no line end.
        FixCase{"BlankAfterEqualsOnTheLastLine",
                "[Weapons]\r\nList=\tWEAPON_RIFLE_VARMINT",
                "[Weapons]\r\nList=\r\nWEAPON_RIFLE_VARMINT",
                {"blank-after-equals@2"}},
        FixCase{"RemarkAfterAName",
                "[Weapons]\nList=\n  WEAPON_RIFLE_VARMINT ; rifle\nWEAPON_REVOLVER_LEMAT\n",
                "[Weapons]\nList=\n  ; rifle\n  WEAPON_RIFLE_VARMINT\nWEAPON_REVOLVER_LEMAT\n",
                {"remark-in-name@3"}},
        FixCase{"RemarkAfterTheNameOnTheListLine",
                "[Weapons]\nList=WEAPON_RIFLE_VARMINT;rifle\n",
                "[Weapons]\n;rifle\nList=WEAPON_RIFLE_VARMINT\n",
                {"remark-in-name@2"}},
        FixCase{"RemarkAfterTheSwitch",
                "[General]\nENABLED=0 ; off for now\n[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                "[General]\n; off for now\nENABLED=0\n[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                {"switch-not-zero@2"}},
        FixCase{"SwitchBeforeAnyHeaderWithoutGeneral",
                "; settings\nENABLED=0\n\n[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                "; settings\n\n[General]\nENABLED=0\n[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                {"switch-misplaced@2"}},
        FixCase{"SwitchUnderWeaponsMovesUnderGeneral",
                "[General]\n; the switch\n[Weapons]\nENABLED=0\nList=\nWEAPON_RIFLE_VARMINT\n",
                "[General]\nENABLED=0\n; the switch\n[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                {"switch-misplaced@4"}},
        // The last line moves away; the file still ends without a line end.
        FixCase{"SwitchOnTheLastLineWithoutLineEnd",
                "[General]\r\n[Weapons]\r\nList=\r\nWEAPON_RIFLE_VARMINT\r\nENABLED=0",
                "[General]\r\nENABLED=0\r\n[Weapons]\r\nList=\r\nWEAPON_RIFLE_VARMINT",
                {"switch-misplaced@5"}},
        FixCase{"SwitchInAFileWithoutHeaders",
                "ENABLED=0\n",
                "[General]\nENABLED=0\n",
                {"switch-misplaced@1"}},
        FixCase{"LaterCopiesOfANameRemoved",
                "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\nWEAPON_REVOLVER_LEMAT\nweapon_rifle_"
                "varmint\nWEAPON_RIFLE_VARMINT\nWEAPON_REVOLVER_LEMAT\n",
                "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\nWEAPON_REVOLVER_LEMAT\n",
                {"duplicate-name@5", "duplicate-name@6", "duplicate-name@7"}},
        FixCase{"CopyOnTheListLineOfALaterSection",
                "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n[Other]\n[Weapons]\nList=WEAPON_RIFLE_"
                "VARMINT\nWEAPON_REVOLVER_LEMAT\n",
                "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n[Other]\n[Weapons]\nList=\nWEAPON_"
                "REVOLVER_LEMAT\n",
                {"duplicate-name@6"}},
        // Lines with LF and with CR LF in one file keep each its own.
        FixCase{"MixedLineEndsStayPerLine",
                "[General]\nENABLED=1\r\n[weapons]\r\nList=\nWEAPON_RIFLE_VARMINT\r\nWEAPON_"
                "REVOLVER_LEMAT",
                "[General]\nENABLED=1\r\n[Weapons]\r\nList=\nWEAPON_RIFLE_VARMINT\r\nWEAPON_"
                "REVOLVER_LEMAT",
                {"section-spelling@3"}},
        // Either fix alone loses nothing, both together would start a list
        // that "Mode=1" ends before WEAPON_REVOLVER_LEMAT: the key stays for the player.
        FixCase{"FixesThatTogetherWouldCutALaterListOff",
                "[weapons]\nlist=\nWEAPON_RIFLE_VARMINT\nMode=1\n[Weapons]\nList=\nWEAPON_REVOLVER_"
                "LEMAT\n",
                "[Weapons]\nlist=\nWEAPON_RIFLE_VARMINT\nMode=1\n[Weapons]\nList=\nWEAPON_REVOLVER_"
                "LEMAT\n",
                {"section-spelling@1"}},
        // Each fix uncovers the next: the header in the right case shows the
        // key in the wrong one, which shows the blank after "=", which shows
        // the remark after the name, which shows the copy.
        FixCase{
            "SlipsThatUncoverOneAnother",
            "\xEF\xBB\xBF"
            "ENABLED=0 ; off for now\r\n"
            "[weapons] ; my guns\r\n"
            "list= WEAPON_REPEATER_CARBINE ; the carbine\r\n"
            "WEAPON_RIFLE_BOLTACTION\r\n"
            "weapon_repeater_carbine\r\n",
            "\xEF\xBB\xBF"
            "[General]\r\n"
            "; off for now\r\n"
            "ENABLED=0\r\n"
            "; my guns\r\n"
            "[Weapons]\r\n"
            "List=\r\n"
            "; the carbine\r\n"
            "WEAPON_REPEATER_CARBINE\r\n"
            "WEAPON_RIFLE_BOLTACTION\r\n",
            {"switch-misplaced@1", "switch-not-zero@1", "header-remark@2", "section-spelling@2",
             "key-spelling@3", "blank-after-equals@3", "remark-in-name@3", "duplicate-name@5"}}),
    testing_support::CaseName());

// A slip without one clear fix: the file stays as it is, byte for byte, and
// the check still reports it.
struct LeftAlone {
    const char* name;
    std::string content;
    const char* finding;  // code@line, or nothing when the check has nothing to say
};

class NeverGuessed : public testing::TestWithParam<LeftAlone> {};

TEST_P(NeverGuessed, FileStaysAsItIsAndTheFindingStays) {
    const LeftAlone& c = GetParam();
    const FixedText result = FixBytes(c.content);
    EXPECT_EQ(PrintableWhole(result.bytes), PrintableWhole(c.content));
    EXPECT_EQ(CodesAtLines(result.made), std::vector<std::string>{});
    const std::vector<std::string> found = CodesAtLines(CheckBytes("x", c.content).findings);
    if (c.finding == nullptr) {
        EXPECT_EQ(found, std::vector<std::string>{});
    } else {
        EXPECT_NE(std::find(found.begin(), found.end(), c.finding), found.end())
            << testing::PrintToString(found);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NeverGuessed,
    testing::Values(
        // Move the line, or drop its "="? And the names after it: meant or not?
        LeftAlone{"EqualsInsideTheList",
                  "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\nMode=1\nWEAPON_REVOLVER_LEMAT\n",
                  "list-ended-early@4"},
        LeftAlone{"SecondListLine",
                  "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\nList=\nWEAPON_REVOLVER_LEMAT\n",
                  "list-ended-early@4"},
        // A name is never rewritten, whatever its spelling or case.
        LeftAlone{"MisspeltName", "[Weapons]\nList=\nWEAPON_REPEATR_CARBINE\n", "unknown-weapon@3"},
        LeftAlone{"NameInLowerCase", "[Weapons]\nList=\nweapon_rifle_varmint\n", "name-case@3"},
        LeftAlone{"NameOfAnotherForm", "[Weapons]\nList=\nVarmint\n", "name-form@3"},
        LeftAlone{"SeveralNamesOnALine",
                  "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT, WEAPON_REVOLVER_LEMAT\n",
                  "several-names@3"},
        LeftAlone{"StraySwitchWhenGeneralHasItsOwn",
                  "[General]\nENABLED=1\n[Weapons]\nENABLED=0\nList=\nWEAPON_RIFLE_VARMINT\n",
                  "switch-misplaced@4"},
        LeftAlone{"TwoStraySwitches",
                  "ENABLED=0\n[Weapons]\nENABLED=1\nList=\nWEAPON_RIFLE_VARMINT\n",
                  "switch-misplaced@3"},
        LeftAlone{"StraySwitchCuttingNamesOff",
                  "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\nENABLED=0\nWEAPON_REVOLVER_LEMAT\n",
                  "list-ended-early@4"},
        LeftAlone{"SwitchThatSaysFalse",
                  "[General]\nENABLED=false\n[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                  "switch-not-zero@2"},
        // Text after the bracket without ";" may be a setting as well as a remark.
        LeftAlone{"TextAfterTheHeader", "[Weapons] my guns\nList=\nWEAPON_RIFLE_VARMINT\n",
                  "header-remark@1"},
        LeftAlone{"ListWithTextAfterIt", "[Weapons]\nList WEAPON_RIFLE_VARMINT\n",
                  "list-without-equals@2"},
        // [Weapons] would start a list that "Mode=1" ends before WEAPON_REVOLVER_LEMAT,
        // which the module reads today.
        LeftAlone{"HeaderWhoseListWouldCutALaterOneOff",
                  "[weapons]\nList=\nWEAPON_RIFLE_VARMINT\nMode=1\n[Weapons]\nList=\nWEAPON_"
                  "REVOLVER_LEMAT\n",
                  "section-spelling@1"},
        // Moving the switch away would leave the bytes FF FE at the start of
        // the file, which then reads as UTF-16 and can no longer be fixed.
        LeftAlone{"SwitchWhoseMoveWouldLeaveAUtf16Mark",
                  "ENABLED=0\n\xFF\xFE; x\n[General]\n[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
                  "switch-misplaced@1"},
        // Without its marks the file would read as another encoding's text
        // to an editor; and the switch waits, as the hidden header may be
        // [General].
        LeftAlone{"TwoByteOrderMarksBeforeTextThatIsNotUtf8",
                  "\xEF\xBB\xBF\xEF\xBB\xBF[General]\nENABLED=0\n[Weapons]\nList=\nWEAPON_\xE9\n",
                  "double-bom@1"},
        // A CR that ends no line: which line did the player mean?
        LeftAlone{"CrOnlyLineEnds", "[weapons]\rList=\rWEAPON_RIFLE_VARMINT\r", "cr-line-ends@1"},
        LeftAlone{"LoneCrAfterAHeader", "[weapons]\r\r\nList=\r\nWEAPON_RIFLE_VARMINT\r\n",
                  "cr-line-ends@1"}),
    testing_support::CaseName());

// Files made of lines that trip the readers, in any order: the fixes settle,
// keep the file's kind of line end and its last line end or lack of one, and
// lose no name the module read before.
TEST(FixProperties, HoldForFilesOfAwkwardLines) {
    const char* const vocabulary[] = {"[Weapons]",
                                      "[weapons]",
                                      "[ Weapons ] ; x",
                                      "[General]",
                                      "[Other]",
                                      "List=",
                                      "list=",
                                      "List",
                                      "List= WEAPON_RIFLE_VARMINT",
                                      "List=WEAPON_REVOLVER_LEMAT ; b",
                                      "ENABLED=0",
                                      "ENABLED=0 ; x",
                                      "Mode=1",
                                      "WEAPON_RIFLE_VARMINT",
                                      "weapon_rifle_varmint",
                                      "WEAPON_REVOLVER_LEMAT ; b",
                                      "; remark",
                                      "",
                                      "\t",
                                      "WEAPON_SHOTGUN_PUMP"};
    std::mt19937 random(13);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(vocabulary) - 1);
    std::uniform_int_distribution<int> length(1, 14);
    std::bernoulli_distribution coin;
    for (int file = 0; file < 400; ++file) {
        const std::string ending = coin(random) ? "\r\n" : "\n";
        std::string bytes = coin(random) ? "\xEF\xBB\xBF" : "";
        for (int line = length(random); line > 0; --line) {
            bytes += std::string(vocabulary[pick(random)]) + ending;
        }
        if (coin(random)) {
            bytes.resize(bytes.size() - ending.size());
        }
        const FixedText result = FixBytes(bytes);
        SCOPED_TRACE(PrintableWhole(bytes));
        EXPECT_TRUE(result.settled);
        EXPECT_EQ(result.bytes.ends_with(ending), bytes.ends_with(ending));
        if (ending == "\n") {
            EXPECT_EQ(result.bytes.find('\r'), std::string::npos) << PrintableWhole(result.bytes);
        } else {
            const auto lineFeeds = std::count(result.bytes.begin(), result.bytes.end(), '\n');
            const auto pairs = static_cast<std::ptrdiff_t>(
                std::count(result.bytes.begin(), result.bytes.end(), '\r'));
            EXPECT_EQ(lineFeeds, pairs) << PrintableWhole(result.bytes);
        }
        const std::set<std::string> before = MeantNames(CheckBytes("x", bytes));
        const std::set<std::string> after = MeantNames(CheckBytes("x", result.bytes));
        EXPECT_TRUE(std::includes(after.begin(), after.end(), before.begin(), before.end()))
            << testing::PrintToString(before) << " then " << testing::PrintToString(after);
    }
}

// The file --fix makes of one whose two marks hid [General] reads cleanly.
// One fix that would cut a later list off, among many that would not: it
// alone stays, however many there are and wherever the halving of them
// falls. The slips: a remark after each name, and each name after the first
// a copy.
TEST(FixAmongMany, OnlyTheFixThatCutsAListOffStays) {
    const std::string top =
        "[General]\r\nENABLED=1\r\n[weapons]\r\nList=\r\nA=1\r\n[Weapons]\r\nList=\r\n";
    for (const std::size_t names : {1, 2, 3, 37, 64, 1000}) {
        std::string before = top;
        std::string after = top + "; rI\r\nWEAPON_REPEATER_CARBINE\r\n";
        for (std::size_t i = 0; i < names; ++i) {
            before += "WEAPON_REPEATER_CARBINE ; rI\r\n";
            after += i == 0 ? "" : "; rI\r\n";
        }
        const FixedText result = FixBytes(before);
        EXPECT_EQ(result.bytes, after) << names << " names";
        EXPECT_EQ(result.made.size(), 2 * names - 1) << names << " names";
        EXPECT_EQ(CodesAtLines(CheckBytes("Ostrelle.ini", result.bytes).findings),
                  std::vector<std::string>{"section-spelling@3"})
            << names << " names";
    }
}

TEST(TwoByteOrderMarks, FixedFileHasNothingLeftToSay) {
    const std::string fixed =
        FixBytes(
            "\xEF\xBB\xBF\xEF\xBB\xBF[General]\r\nENABLED=0\r\n[Weapons]\r\nList=\r\nWEAPON_"
            "RIFLE_VARMINT\r\n")
            .bytes;
    const CheckReport report = CheckBytes("x", fixed);
    EXPECT_EQ(CodesAtLines(report.findings), std::vector<std::string>{});
    EXPECT_FALSE(report.enabled);
    EXPECT_EQ(report.switchLine, 2u);
}

TEST(WhyNotFixable, NamesUtf16NulBytesAndCrOnlyLineEnds) {
    EXPECT_EQ(ostrelle::tool::WhyNotFixable("[Weapons]\r\nList=\r\nWEAPON_RIFLE_VARMINT\r\n"),
              std::nullopt);
    // A lone CR in a file of LF lines leaves the other lines to fix.
    EXPECT_EQ(ostrelle::tool::WhyNotFixable("[weapons]\r\r\nList=\r\nWEAPON_RIFLE_VARMINT\r\n"),
              std::nullopt);
    const std::pair<std::string, const char*> cases[] = {
        {"\xFF\xFE[\0W\0]\0"s, "UTF-16 LE"},
        {"[\0W\0e\0]\0\n\0"s, "UTF-16 LE (Notepad's \"Unicode\"), without a byte order mark"},
        {"\xFE\xFF\0[\0W\0]"s, "UTF-16 BE"},
        {"\0[\0W\0e\0]\0\n"s, "UTF-16 BE (Notepad's \"Unicode big endian\"), without"},
        {"[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\0B\n"s, "NUL bytes (the first on line 3)"},
        {std::string(64, '\0'), "NUL bytes (the first on line 1)"},
        {"[weapons]\rList=\rWEAPON_RIFLE_VARMINT\r", "saved with Windows line ends (CR LF)"},
        {"ENABLED=0\r", "carriage return (CR) alone"},
    };
    for (const auto& [bytes, says] : cases) {
        const std::optional<std::string> why = ostrelle::tool::WhyNotFixable(bytes);
        ASSERT_TRUE(why) << PrintableWhole(bytes);
        EXPECT_NE(why->find(says), std::string::npos) << *why;
    }
}

}  // namespace

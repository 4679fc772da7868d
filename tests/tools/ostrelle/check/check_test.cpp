/*
 * Tests the configuration check end to end: CheckConfiguration reads a file written into a
 * temporary folder and returns the module's verdict, the weapons with their lines, and findings
 * with code, message and fix. A table of pitfalls fixes the exact findings, in order, for each
 * mistake a player might make, and checks each message and fix by substring. Other tests show that
 * observers leave the readers' results unchanged, and that the single-pass count of names cut off
 * by an early end of the list matches a slow re-reading on random files. Further tests show that
 * the check leaves the module's global state alone and that the shipped sample passes. The last
 * ones cover the UTF-8 helper and the finding-code names.
 */
#include "ostrelle/check/check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

#include "config/ini_document.h"
#include "config/list_reader.h"
#include "ostrelle/common/text.h"
#include "platform/file_system.h"
#include "platform/memory_error_output.h"
#include "platform/memory_file_system.h"
#include "platform/standard_error.h"
#include "state/mod_state.h"
#include "support/build_paths.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/finding_codes.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using ostrelle::tool::CheckConfiguration;
using ostrelle::tool::CheckReport;
using ostrelle::tool::Finding;
using ostrelle::tool::Severity;
using testing_support::PrintTo;
using tool_testing::CodesAtLines;

// Each test gets a fresh TempDir. Write puts content there, by default as Ostrelle.ini, and Check
// runs the real CheckConfiguration on it through SystemFileAccess, so the bytes as they lie on
// disk are what gets checked.
class CheckFixture : public testing::Test {
  protected:
    fs::path Write(std::string_view content, const char* name = "Ostrelle.ini") {
        return folder_.Write(name, content);
    }

    CheckReport Check(std::string_view content) {
        return CheckConfiguration(ostrelle::tool::SystemFileAccess(), Write(content)).Value();
    }

    testing_support::TempDir folder_;
};

// One expected finding: where, and what its message and its fix must say.
// The message quotes the words of the file it is about, so that a finding
// put on the wrong line or about the wrong text shows.
struct Slip {
    // The finding's name as CodeName gives it, compared as text rather than as an enumerator.
    const char* code;
    // The file line the finding is on; 0 for findings about the whole file, such as utf16 and
    // empty-list.
    std::size_t line;
    // A substring the message must contain, usually words quoted from the file.
    const char* says;
    const char* fix;
};

struct Pitfall {
    const char* name;
    // A std::string so that cases built with the s suffix keep their NUL bytes.
    std::string content;
    // In the order the report lists its findings; an empty vector means the file must draw no
    // finding at all.
    std::vector<Slip> expected;
};

// The text as Notepad saves it when told "Unicode": two bytes to a character.
std::string Utf16(std::string_view ascii, bool littleEndian, bool byteOrderMark) {
    std::string bytes;
    if (byteOrderMark) {
        bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    }
    for (const char c : ascii) {
        bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return bytes;
}

// The text of the four UTF-16 cases, with nothing else wrong with it, so the encoding is the only
// thing the check can report.
constexpr char kPlainFile[] = "[General]\r\nENABLED=0\r\n[Weapons]\r\nList=\r\nWEAPON_A\r\n";

class CheckPitfalls : public CheckFixture, public testing::WithParamInterface<Pitfall> {};

// Findings are first compared as "code@line" strings, which catches a wrong count, order or line
// in one message. The ASSERT stops the case before findings[i] is indexed if the counts differ.
TEST_P(CheckPitfalls, FindExactlyTheseSlips) {
    const CheckReport report = Check(GetParam().content);
    std::vector<std::string> expected;
    for (const Slip& slip : GetParam().expected) {
        // For example, the ByteOrderMarkHidesHeader slip becomes "bom-hides-header@1".
        expected.push_back(slip.code + "@"s + std::to_string(slip.line));
    }
    ASSERT_EQ(CodesAtLines(report.findings), expected) << GetParam().content;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Finding& finding = report.findings[i];
        const Slip& slip = GetParam().expected[i];
        EXPECT_NE(finding.message.find(slip.says), std::string::npos)
            << ostrelle::tool::CodeName(finding.code) << " says: " << finding.message;
        EXPECT_NE(finding.fix.find(slip.fix), std::string::npos)
            << ostrelle::tool::CodeName(finding.code) << " fix: " << finding.fix;
    }
}

// The cases cover clean files, byte order marks, Ctrl-Z, header and key spelling, lines that end
// the list early, blanks and remarks, the switch, name case and form, UTF-16, lone CR, NUL bytes
// and an empty list. Where one mistake draws two findings, both are listed in report order.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckPitfalls,
    testing::Values(
        Pitfall{"Clean",
                "[General]\nENABLED=1\n[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\nWEAPON_RIFLE_"
                "BOLTACTION\n",
                {}},
        Pitfall{"CleanCrLf", "[Weapons]\r\nList=\r\nWEAPON_REPEATER_CARBINE\r\n", {}},
        Pitfall{"CleanDisabled",
                "[General]\nENABLED=0\n[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\n",
                {}},
        Pitfall{"ByteOrderMarkHidesHeader",
                "\xEF\xBB\xBF[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\n",
                {{"bom-hides-header", 1, "misses 1 name", "without a byte order mark"}}},
        Pitfall{"ByteOrderMarkAndLowerCase",
                "\xEF\xBB\xBF[weapons]\nList=\nWEAPON_REPEATER_CARBINE\n",
                {{"section-spelling", 1, "\"[weapons]\"", "write the header as [Weapons]"}}},
        Pitfall{"ByteOrderMarkBeforeAComment",
                "\xEF\xBB\xBF; weapons\n[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\n",
                {}},
        // The document reader skips one mark; the second hides what line 1
        // says from both readers, and the switch under [General] strays.
        Pitfall{"TwoByteOrderMarksHideGeneral",
                "\xEF\xBB\xBF\xEF\xBB\xBF[General]\nENABLED=0\n[Weapons]\nList=\nWEAPON_"
                "REPEATER_CARBINE\n",
                {{"double-bom", 1,
                  "byte order mark (UTF-8 BOM) twice: the module skips one, and the second hides "
                  "the header \"[General]\" on line 1",
                  "which removes both"},
                 {"switch-misplaced", 2, "\"ENABLED=0\" stands before any section header",
                  "move it under the [General] header"}}},
        // With the list unread, that the list is empty follows from it.
        Pitfall{"ThreeByteOrderMarksHideWeapons",
                "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\n",
                {{"double-bom", 1, "hides the header \"[Weapons]\" on line 1",
                  "without a byte order mark"}}},
        Pitfall{"TwoByteOrderMarksHideASetting",
                "\xEF\xBB\xBF\xEF\xBB\xBF"
                "ENABLED=0\n[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\n",
                {{"double-bom", 1, "hides the setting \"ENABLED=0\" on line 1",
                  "without a byte order mark"}}},
        Pitfall{"TwoByteOrderMarksBeforeAComment",
                "\xEF\xBB\xBF\xEF\xBB\xBF; weapons\n[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\n",
                {}},
        // The list reader reads nothing after the byte; the document reader does.
        Pitfall{"CtrlZEndsTheList",
                "[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\nMode=1\x1A\nWEAPON_RIFLE_VARMINT\n",
                {{"end-of-file-mark", 4, "holds the byte 0x1A (Ctrl-Z)", "remove that byte"}}},
        Pitfall{
            "CtrlZAtTheEndCutsNothing", "[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\n\x1A \n\n", {}},
        Pitfall{"SectionInLowerCase",
                "[weapons]\nList=\nWEAPON_REPEATER_CARBINE\n",
                {{"section-spelling", 1, "\"[weapons]\" differs from [Weapons] in case",
                  "write the header as [Weapons]"}}},
        Pitfall{"BlanksInsideBrackets",
                "[ Weapons ]\nList=\nWEAPON_REPEATER_CARBINE\n",
                {{"section-spelling", 1, "\"[ Weapons ]\" has blanks inside its brackets",
                  "write the header as [Weapons]"}}},
        Pitfall{"RemarkAfterHeader",
                "[Weapons] ; guns\nList=\nWEAPON_REPEATER_CARBINE\n",
                {{"header-remark", 1, "\"[Weapons] ; guns\"", "put [Weapons] alone"}}},
        Pitfall{"KeyInLowerCase",
                "[Weapons]\nlist=\nWEAPON_REPEATER_CARBINE\n",
                {{"key-spelling", 2, "the key \"list\"", "write the key as List="}}},
        Pitfall{"ListWithoutEquals",
                "[Weapons]\nList\nWEAPON_REPEATER_CARBINE\n",
                {{"list-without-equals", 2, "\"List\" has no \"=\"", "write List="}}},
        Pitfall{"OtherKeyEndsTheList",
                "[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\nMode=1\nWEAPON_RIFLE_BOLTACTION\n",
                {{"list-ended-early", 4, "\"Mode=1\" ends the weapon list early",
                  "move \"Mode=1\" out of the list"}}},
        Pitfall{"SecondListLineEndsTheList",
                "[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\nList=\nWEAPON_RIFLE_BOLTACTION\n",
                {{"list-ended-early", 4, "\"List=\" ends the weapon list early",
                  "keep a single List= line"}}},
        Pitfall{
            "OpenBracketEndsTheList",
            "[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\n[Weapons ; x\nWEAPON_RIFLE_BOLTACTION\n",
            {{"list-ended-early", 4, "\"[Weapons ; x\" ends the weapon list early",
              "close the bracket"}}},
        // Nothing is lost when the line that ends the list has no names after it.
        Pitfall{"KeyAfterTheListCutsNothing",
                "[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\nMode=1\n",
                {}},
        // The names cut off include those of a later [Weapons] section.
        Pitfall{"EndedListHidesALaterSection",
                "[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\nMode=1\n[Other]\n[Weapons]\nList="
                "\nWEAPON_RIFLE_BOLTACTION\n",
                {{"list-ended-early", 4, "misses 1 name after it: WEAPON_RIFLE_BOLTACTION (line 8)",
                  "move \"Mode=1\" out of the list"}}},
        Pitfall{"BlankAfterEquals",
                "[Weapons]\nList= WEAPON_REPEATER_CARBINE\n",
                {{"blank-after-equals", 2, "\" WEAPON_REPEATER_CARBINE\"",
                  "remove the blank after \"=\""}}},
        Pitfall{"RemarkAfterTheSwitch",
                "[General]\nENABLED=0 ; off\n[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\n",
                {{"switch-not-zero", 2, "\"ENABLED=0 ; off\" leaves the module enabled",
                  "write ENABLED=0"}}},
        Pitfall{"SwitchSaysFalse",
                "[General]\nENABLED=false\n[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\n",
                {{"switch-not-zero", 2, "\"ENABLED=false\" leaves the module enabled",
                  "write ENABLED=0"}}},
        Pitfall{"SwitchBeforeAnyHeader",
                "ENABLED=0\n[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\n",
                {{"switch-misplaced", 1, "\"ENABLED=0\" stands before any section header",
                  "move it under the [General] header"}}},
        Pitfall{"SwitchUnderWeapons",
                "[Weapons]\nENABLED=0\nList=\nWEAPON_REPEATER_CARBINE\n",
                {{"switch-misplaced", 2, "\"ENABLED=0\" stands under [Weapons]",
                  "move it under the [General] header"}}},
        Pitfall{"DuplicateInAnotherCase",
                "[Weapons]\nList=\nWEAPON_REPEATER_CARBINE\nweapon_repeater_carbine\n",
                {{"name-case", 4, "\"weapon_repeater_carbine\" is not in upper case",
                  "write WEAPON_REPEATER_CARBINE"},
                 {"duplicate-name", 4, "weapon_repeater_carbine is listed again (first on line 3)",
                  "remove this line"}}},
        Pitfall{"LowerCaseNameIsANote",
                "[Weapons]\nList=\nweapon_repeater_carbine\n",
                {{"name-case", 3, "\"weapon_repeater_carbine\" is not in upper case",
                  "write WEAPON_REPEATER_CARBINE"}}},
        // Far from every name of the game: also a name the game does not know.
        Pitfall{
            "UnusualNameIsANote",
            "[Weapons]\nList=\nVarmint\n",
            {{"name-form", 3, "\"Varmint\" is not of the game's usual form", "check the spelling"},
             {"unknown-weapon", 3,
              "no weapon of the game (as of update 1355) has the name "
              "\"Varmint\", nor one close to it",
              "ostrelle weapons"}}},
        Pitfall{"SeveralNamesOnOneLine",
                "[Weapons]\nList=\nWEAPON_A, WEAPON_B\n",
                {{"several-names", 3, "\"WEAPON_A, WEAPON_B\" is read as one name",
                  "put each name on a line of its own"},
                 {"unknown-weapon", 3, "has the name \"WEAPON_A, WEAPON_B\", nor one close",
                  "ostrelle weapons"}}},
        Pitfall{"RemarkAfterAName",
                "[Weapons]\nList=\nWEAPON_REPEATER_CARBINE ; rifle\n",
                {{"remark-in-name", 3, "\"WEAPON_REPEATER_CARBINE ; rifle\"",
                  "put the remark on a line of its own"}}},
        // Only the encoding is named: what else the readers make of UTF-16
        // follows from it.
        Pitfall{
            "Utf16LittleEndianWithMark",
            Utf16(kPlainFile, true, true),
            {{"utf16", 0, "saved as UTF-16 LE (Notepad's \"Unicode\")", "save the file as UTF-8"}}},
        Pitfall{"Utf16LittleEndianWithoutMark",
                Utf16(kPlainFile, true, false),
                {{"utf16", 0, "UTF-16 LE (Notepad's \"Unicode\"), without a byte order mark",
                  "save the file as UTF-8"}}},
        Pitfall{"Utf16BigEndianWithMark",
                Utf16(kPlainFile, false, true),
                {{"utf16", 0,
                  "UTF-16 BE (Notepad's \"Unicode big endian\"):", "save the file as UTF-8"}}},
        Pitfall{"Utf16BigEndianWithoutMark",
                Utf16(kPlainFile, false, false),
                {{"utf16", 0, "UTF-16 BE", "save the file as UTF-8"}}},
        // Not a remark after the header: the module sees one line.
        Pitfall{
            "CrOnlyLineEnds",
            "[Weapons]\rList=\rWEAPON_A\r",
            {{"cr-line-ends", 1, "reads the whole file as one line", "Windows line ends (CR LF)"}}},
        Pitfall{"LoneCrJoinsTwoLines",
                "[General]\nENABLED=1\n[Weapons]\rList=\nWEAPON_A\n",
                {{"cr-line-ends", 3, "reads \"[Weapons]\" and \"List=\" as one line",
                  "Windows line ends (CR LF)"}}},
        Pitfall{"LoneCrAfterAName",
                "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\r\r\nWEAPON_REVOLVER_LEMAT\r\n",
                {{"cr-line-ends", 3, "\"WEAPON_RIFLE_VARMINT\\r\" holds a carriage return (CR)",
                  "Windows line ends (CR LF)"}}},
        Pitfall{"NulInsideAName",
                "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\0XYZ\n"s,
                {{"nul-in-name", 3,
                  "\"WEAPON_RIFLE_VARMINT\\x00XYZ\" holds a NUL byte, where the game's copy of "
                  "a name ends: the game reads WEAPON_RIFLE_VARMINT",
                  "type it again"}}},
        Pitfall{"NulAtTheStartOfAName",
                "[Weapons]\nList=\n\0WEAPON_RIFLE_VARMINT\n"s,
                {{"nul-in-name", 3, "the game reads an empty name", "type it again"}}},
        Pitfall{"NoListAtAll",
                "[General]\nENABLED=1\n",
                {{"empty-list", 0, "the weapon list is empty", "add a [Weapons] section"}}}),
    testing_support::CaseName());

// Keeps only the number of the last line the list reader reported: enough to show that the reader
// called it and how far it got.
class CountingListObserver final : public ostrelle::ListObserver {
  public:
    void OnLine(const ostrelle::ListScanEvent& event) override { lastLine = event.lineNumber; }
    std::size_t lastLine = 0;
};

// The same for the document reader, whose lines all reach the observer whatever their kind.
class CountingIniObserver final : public ostrelle::IniLineObserver {
  public:
    void OnLine(std::size_t lineNumber, std::string_view, ostrelle::LineKind,
                const ostrelle::ParsedLine&) override {
        lastLine = lineNumber;
    }
    std::size_t lastLine = 0;
};

// The readers return the same with an observer as without one, and tell it
// about every line they read.
TEST_P(CheckPitfalls, ObserversLeaveTheReadersResultsUnchanged) {
    // The case is written to disk and each reader runs twice on it, once with an observer and once
    // without, through the real file system and standard error.
    const std::string file = Write(GetParam().content).string();
    CountingListObserver listObserver;
    ostrelle::FileSystem& files = ostrelle::SystemFileSystem();
    ostrelle::ErrorOutput& errors = ostrelle::StandardError();
    EXPECT_EQ(ostrelle::ReadListValue(file, "Weapons", "List", &listObserver, files, errors),
              ostrelle::ReadListValue(file, "Weapons", "List", nullptr, files, errors));

    ostrelle::IniDocument observed;
    ostrelle::IniDocument plain;
    CountingIniObserver iniObserver;
    ostrelle::IniDocumentReader(file, files).ReadInto(observed, &iniObserver);
    ostrelle::IniDocumentReader(file, files).ReadInto(plain);
    // Sizes are compared first; the loop runs only over the shorter document, so a size mismatch
    // is reported without reading past either end.
    EXPECT_EQ(observed.entries.size(), plain.entries.size());
    for (std::size_t i = 0; i < std::min(observed.entries.size(), plain.entries.size()); ++i) {
        EXPECT_EQ(observed.entries[i].first, plain.entries[i].first);
        EXPECT_EQ(observed.entries[i].second.entries, plain.entries[i].second.entries);
    }
    const std::string_view content = GetParam().content;
    // The document reader counts a line after each LF, so its last line number is the LF count
    // plus one. For example, "[Weapons]\nList=\n" has two LFs, and the observer's last line is 3,
    // the empty one after the final LF.
    const auto lines = static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n'));
    EXPECT_EQ(iniObserver.lastLine, lines + 1);  // a final LF leaves an empty last line
    // Every case has at least one line, and the list reader numbers lines from 1, so 0 would mean
    // it never called the observer.
    EXPECT_GT(listObserver.lastLine, 0u);
}

// What the module will do: the loader's verdict, each name with its line,
// and the switch line that decided.
TEST_F(CheckFixture, ReportsTheModulesReadingWithLines) {
    // The later, lower-case "enabled = 0" decides the switch over "ENABLED=1". The names come from
    // the value of the first List=, from a lower-case line after a blank and a remark, and from a
    // second [Weapons] section after [Other].
    const CheckReport report = Check(
        "; sample\n"
        "[General]\n"
        "ENABLED=1\n"
        "enabled = 0\n"
        "[Weapons]\n"
        "List=WEAPON_REPEATER_CARBINE\n"
        "\n"
        "; a remark inside the list\n"
        "weapon_rifle_boltaction\n"
        "[Other]\n"
        "[Weapons]\n"
        "List=\n"
        "WEAPON_REPEATR_HENRY\n");
    EXPECT_FALSE(report.enabled);
    // The switch line is the line that decided, the fourth of the file, not the first ENABLED
    // line.
    EXPECT_EQ(report.switchLine, 4u);
    EXPECT_EQ(report.switchText, "enabled = 0");
    ASSERT_EQ(report.weapons.size(), 3u);
    // Label and group where the game knows the name, whatever its case.
    const struct {
        const char* name;
        std::size_t line;
        const char* label;
        const char* group;
    } expected[] = {{"WEAPON_REPEATER_CARBINE", 6, "Carbine Repeater", "repeater"},
                    {"weapon_rifle_boltaction", 9, "Bolt Action Rifle", "rifle"},
                    {"WEAPON_REPEATR_HENRY", 13, "", ""}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(report.weapons[i].name, expected[i].name);
        EXPECT_EQ(report.weapons[i].line, expected[i].line);
        EXPECT_EQ(report.weapons[i].label, expected[i].label);
        EXPECT_EQ(report.weapons[i].group, expected[i].group);
    }
    // The blank line, the remark and the second List= draw no finding; only the lower-case name
    // and the unknown one do.
    EXPECT_EQ(CodesAtLines(report.findings),
              (std::vector<std::string>{"name-case@9", "unknown-weapon@13"}));
}

// The game gets a NUL-terminated copy of each name: the list shows what it reads.
TEST_F(CheckFixture, NameWithANulIsListedAsTheGameReadsIt) {
    // The first name is cut at its NUL, and the line after it is still read as a name of its own.
    const CheckReport report =
        Check("[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\0XYZ\nWEAPON_REVOLVER_LEMAT\n"s);
    ASSERT_EQ(report.weapons.size(), 2u);
    EXPECT_EQ(report.weapons[0].name, "WEAPON_RIFLE_VARMINT");
    EXPECT_EQ(report.weapons[0].line, 3u);
    EXPECT_EQ(report.weapons[1].name, "WEAPON_REVOLVER_LEMAT");
}

TEST_F(CheckFixture, ListEndedEarlyNamesWhatItCutOff) {
    // ENABLED=1 inside the list stops it on the fourth line, and both names after it must be named
    // with their lines.
    const CheckReport report =
        Check("[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\nENABLED=1\nWEAPON_B\nWEAPON_C\n");
    ASSERT_FALSE(report.findings.empty());
    const Finding& finding = report.findings[0];
    EXPECT_EQ(ostrelle::tool::CodeName(finding.code), "list-ended-early");
    EXPECT_NE(finding.message.find("WEAPON_B (line 5), WEAPON_C (line 6)"), std::string::npos)
        << finding.message;
}

// Each line that ends the list early cuts off the names up to the next such
// line, and each says so once, with at most five of them shown.
TEST_F(CheckFixture, EachLineThatEndsTheListNamesWhatItCutOff) {
    // Mode=1 on the fourth line cuts off WEAPON_B and WEAPON_C; the blank sixth line is no name.
    // The second List= on the eighth line cuts off W1 to W7: five are shown, and "and 2 more"
    // stands for the rest. Each line counts only up to the next line that ends the list.
    const CheckReport report = Check(
        "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\nMode=1\nWEAPON_B\n\nWEAPON_C\nList=\n"
        "W1\nW2\nW3\nW4\nW5\nW6\nW7\n");
    ASSERT_EQ(CodesAtLines(report.findings),
              (std::vector<std::string>{"list-ended-early@4", "list-ended-early@8"}));
    EXPECT_NE(report.findings[0].message.find(
                  "misses 2 names after it: WEAPON_B (line 5), WEAPON_C (line 7)"),
              std::string::npos)
        << report.findings[0].message;
    EXPECT_NE(report.findings[1].message.find(
                  "misses 7 names after it: W1 (line 9), W2 (line 10), W3 (line 11), W4 (line "
                  "12), W5 (line 13) and 2 more"),
              std::string::npos)
        << report.findings[1].message;
}

// The names a line that ends the list cuts off, found the slow way: the file
// read again without that line, then without the next such line, and so on.
class StopFinder final : public ostrelle::ListObserver {
  public:
    // The last line on which the reader stopped wins; stop stays 0 if the list ran to the end of
    // the file.
    void OnLine(const ostrelle::ListScanEvent& event) override {
        if (event.step.action == ostrelle::ListAction::Stop) {
            stop = event.lineNumber;
        }
    }
    std::size_t stop = 0;
};

std::string WithoutLines(std::string_view bytes, const std::set<std::size_t>& numbers) {
    std::string out;
    std::size_t number = 1;
    for (const char c : bytes) {
        if (c == '\n') {
            ++number;
        } else if (numbers.contains(number)) {
            continue;
        }
        out += c;
    }
    return out;
}

// The file is read, the line where the list stopped is emptied, and the file is read again: the
// rise in the name count is what that line cut off. This repeats, with every stopping line emptied
// so far, until the reader runs to the end. Only lines that cut off at least one name are
// recorded, just as a line after which no names follow draws no finding.
std::vector<std::pair<std::size_t, std::size_t>> CutOffByRereading(const std::string& bytes) {
    const auto read = [](const std::string& variant) {
        ostrelle::MemoryFileSystem files;
        ostrelle::MemoryErrorOutput errors;
        files.Put("Ostrelle.ini", variant);
        StopFinder finder;
        const std::size_t names =
            ostrelle::ReadListValue("Ostrelle.ini", "Weapons", "List", &finder, files, errors)
                .size();
        return std::pair{names, finder.stop};
    };
    std::vector<std::pair<std::size_t, std::size_t>> cut;
    std::set<std::size_t> blanked;
    auto [names, stop] = read(bytes);
    // insert(...).second is false for a line already emptied, so the loop also ends if the reader
    // stops again there.
    while (stop != 0 && blanked.insert(stop).second) {
        const auto [more, next] = read(WithoutLines(bytes, blanked));
        if (more > names) {
            cut.emplace_back(stop, more - names);
        }
        names = more;
        stop = next;
    }
    return cut;
}

TEST(ListEndedEarly, OneScanFindsWhatRereadingWithoutEachLineFinds) {
    // The vocabulary mixes headers, several spellings of List=, another key, an unclosed bracket,
    // names, a remark, blank and tab-only lines, and a header ending in CR. Joined at random, they
    // give lists that end early in many ways.
    const char* const vocabulary[] = {"[Weapons]", "[Other]",    "List=",    "List=WEAPON_Z",
                                      " List = ",  "list=",      "Mode=1",   "[Weapons ; x",
                                      "WEAPON_A",  "WEAPON_B",   "; remark", "",
                                      "\t",        "[Weapons]\r"};
    // A fixed seed of 11 gives every run the same 500 files, so a failure repeats.
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(vocabulary) - 1);
    std::uniform_int_distribution<int> length(1, 16);
    for (int file = 0; file < 500; ++file) {
        std::string bytes;
        for (int line = length(random); line > 0; --line) {
            bytes += std::string(vocabulary[pick(random)]) + '\n';
        }
        std::vector<std::pair<std::size_t, std::size_t>> found;
        for (const Finding& finding : ostrelle::tool::CheckBytes("x", bytes).findings) {
            if (ostrelle::tool::CodeName(finding.code) != "list-ended-early") {
                continue;
            }
            // Adding 7 skips "misses " (seven characters); stoul reads the count and ignores the
            // text after it.
            const std::size_t at = finding.message.find("misses ") + 7;
            found.emplace_back(finding.line, std::stoul(finding.message.substr(at)));
        }
        // The findings must list, in order, the same lines with the same counts as the re-reading
        // finds; the file is printed whole so that a failure shows its bytes.
        EXPECT_EQ(found, CutOffByRereading(bytes)) << ostrelle::tool::PrintableWhole(bytes);
    }
}

// The check works on its own copy of the file: the module's state and its
// file system stay as they were.
TEST_F(CheckFixture, LeavesTheModuleAlone) {
    // Recognisable values are put into the global ModState, and the saved state is put back right
    // after the check, so later tests see the old state even if the expectations below fail.
    const ostrelle::ModStateData distinctive{false, {"WEAPON_KEPT", "weapon kept"}, 0xBEEF, true};
    const ostrelle::ModStateData saved = std::exchange(ostrelle::ModState, distinctive);
    ostrelle::FileSystem& files = ostrelle::ModuleFileSystem();

    const CheckReport report =
        Check("[General]\nENABLED=1\n[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\nMode=1\nWEAPON_B\n");
    const ostrelle::ModStateData after = std::exchange(ostrelle::ModState, saved);

    EXPECT_TRUE(report.enabled);
    EXPECT_EQ(report.weapons.size(), 1u);
    // The check still reports normally: Mode=1 ends the list on the sixth line and cuts off
    // WEAPON_B.
    EXPECT_EQ(CodesAtLines(report.findings), std::vector<std::string>{"list-ended-early@6"});
    EXPECT_EQ(after.enabled, distinctive.enabled);
    EXPECT_EQ(after.weaponNames, distinctive.weaponNames);
    EXPECT_EQ(after.playerPed, distinctive.playerPed);
    EXPECT_EQ(after.cockPending, distinctive.cockPending);
    // The module's file system must be the very same object as before the check, not merely an
    // equal one.
    EXPECT_EQ(&ostrelle::ModuleFileSystem(), &files);
}

// The file that ships with the module passes its own check.
TEST(SampleIni, HasNothingToWarnAbout) {
    // The file is read from the source tree, so any edit that adds or removes names in it must
    // also change the count of 19.
    const CheckReport report =
        CheckConfiguration(ostrelle::tool::SystemFileAccess(),
                           fs::path(testing_support::kSourceDir) / "data/Ostrelle.ini")
            .Value();
    EXPECT_TRUE(report.enabled);
    EXPECT_EQ(report.weapons.size(), 19u);
    EXPECT_EQ(CodesAtLines(report.findings), std::vector<std::string>{});
}

TEST(Utf8, ValidTextAndTheBytesOfOther) {
    // The valid cases include the empty string, control bytes, and two-, three- and four-byte
    // sequences; each invalid case breaks the single UTF-8 rule noted beside it.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"WEAPON_A\t\x01", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xAB", true},
        {"\xE9", false},              // Latin-1
        {"\xC3", false},              // cut short
        {"\xC0\xAF", false},          // overlong
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xA9", false},              // a continuation byte alone
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(ostrelle::tool::IsUtf8(text), valid) << ostrelle::tool::PrintableWhole(text);
    }
    // Two upper-case hex digits per byte; the NUL byte is counted because the s suffix keeps it in
    // the string.
    EXPECT_EQ(ostrelle::tool::HexBytes("\0\x0A\xE9z"s), "000AE97A");
}

}  // namespace

namespace {

// Tools and players' scripts tell findings apart by these names.
TEST(FindingCodes, HaveDistinctNamesOfWordsAndDashes) {
    std::set<std::string_view> names;
    // Walks every code from 0 up to EmptyList, which the loop takes to be the last enumerator.
    // Each name must be non-empty, made only of lower-case letters, digits and dashes, and unique.
    for (int i = 0; i <= static_cast<int>(ostrelle::tool::FindingCode::EmptyList); ++i) {
        const std::string_view name =
            ostrelle::tool::CodeName(static_cast<ostrelle::tool::FindingCode>(i));
        EXPECT_FALSE(name.empty()) << i;
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"),
                  std::string_view::npos)
            << name;
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
    }
}

}  // namespace

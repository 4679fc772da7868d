/*
 * Runs the configuration checker over small INI texts and checks its findings, its reading of the
 * switch and the weapon names, and its command-line output. Each parameterised row writes its
 * content into the fixture's temporary folder and calls CheckConfiguration. The findings are then
 * reduced to code and line and compared, in order, with the row's expected list. Further tests
 * compare the INI and list readers with and without observers, and check exit statuses, error
 * messages, the JSON report, the shipped sample file and JsonString's escaping.
 */
#include "check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli_capture.h"
#include "config/ini_document.h"
#include "config/list_reader.h"
#include "text.h"
#include "workspace.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::CheckConfiguration;
using ostrelle::tool::CheckReport;
using ostrelle::tool::Finding;
using ostrelle::tool::Severity;
using tool_testing::Cli;

// A finding reduced to what the table states: its name and line.
struct Found {
    // The finding's code as a string, such as "name-case", so a table row can spell out the
    // findings it expects.
    std::string code;
    // One-based line of the finding; the table expects 0 for "empty-list", which belongs to no
    // single line.
    std::size_t line;
    // Defaulted equality lets whole vectors of Found be compared with EXPECT_EQ, element by
    // element and in order.
    bool operator==(const Found&) const = default;
};

// Found in the same namespace as Found, so gtest prints a mismatch as code@line, for example
// key-spelling@2.
void PrintTo(const Found& found, std::ostream* out) {
    *out << found.code << "@" << found.line;
}

class CheckFixture : public testing::Test {
  protected:
    // Puts the file in the fixture's folder and returns its full path, so callers can hand it on
    // to the checker or the command line.
    fs::path Write(std::string_view content, const char* name = "Ostrelle.ini") {
        const fs::path path = folder_.path() / name;
        ostrelle::tool::WriteBytes(path, content);
        return path;
    }

    // Every call writes under the default name Ostrelle.ini, so within one test each Check uses
    // the same path.
    CheckReport Check(std::string_view content) { return CheckConfiguration(Write(content)); }

    // Holds the test's files; the paths returned by Write point into it.
    ostrelle::tool::TemporaryFolder folder_;
};

std::vector<Found> Codes(const CheckReport& report) {
    std::vector<Found> found;
    for (const Finding& finding : report.findings) {
        found.push_back({finding.code, finding.line});
    }
    return found;
}

// One table row; its name is the test-name suffix chosen by the generator at the end of
// INSTANTIATE_TEST_SUITE_P, so it must be unique and usable in a test name.
struct Pitfall {
    const char* name;
    const char* content;
    // Findings in report order; an empty list means the content must pass with no finding at all.
    std::vector<Found> expected;
};

class CheckPitfalls : public CheckFixture, public testing::WithParamInterface<Pitfall> {};

// Beyond matching codes and lines, every finding must carry both a message and a suggested fix; an
// empty one fails and names its code.
TEST_P(CheckPitfalls, FindExactlyTheseSlips) {
    const CheckReport report = Check(GetParam().content);
    // Streaming the content shows the INI text of the failing row when the lists differ.
    EXPECT_EQ(Codes(report), GetParam().expected) << GetParam().content;
    for (const Finding& finding : report.findings) {
        EXPECT_FALSE(finding.message.empty()) << finding.code;
        EXPECT_FALSE(finding.fix.empty()) << finding.code;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckPitfalls,
    testing::Values(
        Pitfall{"Clean", "[General]\nENABLED=1\n[Weapons]\nList=\nWEAPON_A\nWEAPON_B\n", {}},
        Pitfall{"CleanCrLf", "[Weapons]\r\nList=\r\nWEAPON_A\r\n", {}},
        Pitfall{"CleanDisabled", "[General]\nENABLED=0\n[Weapons]\nList=\nWEAPON_A\n", {}},
        Pitfall{"ByteOrderMarkHidesHeader",
                "\xEF\xBB\xBF[Weapons]\nList=\nWEAPON_A\n",
                {{"bom-hides-header", 1}}},
        Pitfall{"ByteOrderMarkAndLowerCase",
                "\xEF\xBB\xBF[weapons]\nList=\nWEAPON_A\n",
                {{"section-spelling", 1}}},
        Pitfall{"ByteOrderMarkBeforeAComment",
                "\xEF\xBB\xBF; weapons\n[Weapons]\nList=\nWEAPON_A\n",
                {}},
        Pitfall{"SectionInLowerCase", "[weapons]\nList=\nWEAPON_A\n", {{"section-spelling", 1}}},
        Pitfall{
            "BlanksInsideBrackets", "[ Weapons ]\nList=\nWEAPON_A\n", {{"section-spelling", 1}}},
        Pitfall{"RemarkAfterHeader", "[Weapons] ; guns\nList=\nWEAPON_A\n", {{"header-remark", 1}}},
        Pitfall{"KeyInLowerCase", "[Weapons]\nlist=\nWEAPON_A\n", {{"key-spelling", 2}}},
        Pitfall{"ListWithoutEquals", "[Weapons]\nList\nWEAPON_A\n", {{"list-without-equals", 2}}},
        Pitfall{"OtherKeyEndsTheList",
                "[Weapons]\nList=\nWEAPON_A\nMode=1\nWEAPON_B\n",
                {{"list-ended-early", 4}}},
        Pitfall{"SecondListLineEndsTheList",
                "[Weapons]\nList=\nWEAPON_A\nList=\nWEAPON_B\n",
                {{"list-ended-early", 4}}},
        Pitfall{"OpenBracketEndsTheList",
                "[Weapons]\nList=\nWEAPON_A\n[Weapons ; x\nWEAPON_B\n",
                {{"list-ended-early", 4}}},
        // Nothing is lost when the line that ends the list has no names after it.
        Pitfall{"KeyAfterTheListCutsNothing", "[Weapons]\nList=\nWEAPON_A\nMode=1\n", {}},
        // The names cut off include those of a later [Weapons] section.
        Pitfall{"EndedListHidesALaterSection",
                "[Weapons]\nList=\nWEAPON_A\nMode=1\n[Other]\n[Weapons]\nList=\nWEAPON_B\n",
                {{"list-ended-early", 4}}},
        Pitfall{"BlankAfterEquals", "[Weapons]\nList= WEAPON_A\n", {{"blank-after-equals", 2}}},
        Pitfall{"RemarkAfterTheSwitch",
                "[General]\nENABLED=0 ; off\n[Weapons]\nList=\nWEAPON_A\n",
                {{"switch-not-zero", 2}}},
        Pitfall{"SwitchSaysFalse",
                "[General]\nENABLED=false\n[Weapons]\nList=\nWEAPON_A\n",
                {{"switch-not-zero", 2}}},
        Pitfall{"SwitchBeforeAnyHeader",
                "ENABLED=0\n[Weapons]\nList=\nWEAPON_A\n",
                {{"switch-misplaced", 1}}},
        Pitfall{"SwitchUnderWeapons",
                "[Weapons]\nENABLED=0\nList=\nWEAPON_A\n",
                {{"switch-misplaced", 2}}},
        Pitfall{"DuplicateInAnotherCase",
                "[Weapons]\nList=\nWEAPON_A\nweapon_a\n",
                {{"name-case", 4}, {"duplicate-name", 4}}},
        Pitfall{"LowerCaseNameIsANote", "[Weapons]\nList=\nweapon_a\n", {{"name-case", 3}}},
        Pitfall{"UnusualNameIsANote", "[Weapons]\nList=\nVarmint\n", {{"name-form", 3}}},
        Pitfall{"SeveralNamesOnOneLine",
                "[Weapons]\nList=\nWEAPON_A, WEAPON_B\n",
                {{"several-names", 3}}},
        Pitfall{
            "RemarkAfterAName", "[Weapons]\nList=\nWEAPON_A ; rifle\n", {{"remark-in-name", 3}}},
        Pitfall{"NoListAtAll", "[General]\nENABLED=1\n", {{"empty-list", 0}}}),
    [](const testing::TestParamInfo<Pitfall>& info) { return info.param.name; });

// Keeps only the line number of the latest event, so after a read it holds the last line the list
// reader reported.
class CountingListObserver final : public ostrelle::ListObserver {
  public:
    void OnLine(const ostrelle::ListScanEvent& event) override { lastLine = event.lineNumber; }
    std::size_t lastLine = 0;
};

// Same as the list observer, for the INI reader: it keeps the number of the last line reported.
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
    const std::string file = Write(GetParam().content).string();
    CountingListObserver listObserver;
    // Reads the list with and without the observer; the two results must be equal, so observing
    // may not change what is read.
    EXPECT_EQ(ostrelle::ReadListValue(file, "Weapons", "List", &listObserver),
              ostrelle::ReadListValue(file, "Weapons", "List"));

    ostrelle::IniDocument observed;
    ostrelle::IniDocument plain;
    CountingIniObserver iniObserver;
    // Two separate readers over the same file, one with the observer and one without, each filling
    // its own document.
    ostrelle::IniDocumentReader(file).ReadInto(observed, &iniObserver);
    ostrelle::IniDocumentReader(file).ReadInto(plain);
    // Sizes are compared first; the loop then runs only to the shorter length, so an extra entry
    // fails the size check without indexing past either vector.
    EXPECT_EQ(observed.entries.size(), plain.entries.size());
    for (std::size_t i = 0; i < std::min(observed.entries.size(), plain.entries.size()); ++i) {
        EXPECT_EQ(observed.entries[i].first, plain.entries[i].first);
        EXPECT_EQ(observed.entries[i].second.entries, plain.entries[i].second.entries);
    }
    const std::string_view content = GetParam().content;
    // Counts LF bytes only; CR LF content still counts one per line because each CR LF ends in LF.
    const auto lines = static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n'));
    // For "[Weapons]\nList=\nWEAPON_A\n" there are 3 LFs, so the INI observer's last line must be
    // 4.
    EXPECT_EQ(iniObserver.lastLine, lines + 1);  // a final LF leaves an empty last line
    // Only requires that the list reader reported at least one line, for every row including
    // NoListAtAll.
    EXPECT_GT(listObserver.lastLine, 0u);
}

// What the module will do: the loader's verdict, each name with its line,
// and the switch line that decided.
TEST_F(CheckFixture, ReportsTheModulesReadingWithLines) {
    const CheckReport report = Check(
        "; sample\n"
        "[General]\n"
        "ENABLED=1\n"
        "enabled = 0\n"
        "[Weapons]\n"
        "List=WEAPON_A\n"
        "\n"
        "; a remark inside the list\n"
        "WEAPON_B\n"
        "[Other]\n"
        "[Weapons]\n"
        "List=\n"
        "WEAPON_C\n");
    EXPECT_FALSE(report.enabled);
    EXPECT_EQ(report.switchLine, 4u);
    EXPECT_EQ(report.switchText, "enabled = 0");
    // ASSERT rather than EXPECT so the loop below never indexes past a shorter vector.
    ASSERT_EQ(report.weapons.size(), 3u);
    const std::pair<const char*, std::size_t> expected[] = {
        {"WEAPON_A", 6}, {"WEAPON_B", 9}, {"WEAPON_C", 13}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(report.weapons[i].name, expected[i].first);
        EXPECT_EQ(report.weapons[i].line, expected[i].second);
    }
    // Neither the second switch line nor the repeated section draws a finding here.
    EXPECT_TRUE(report.findings.empty());
}

TEST_F(CheckFixture, ListEndedEarlyNamesWhatItCutOff) {
    const CheckReport report = Check("[Weapons]\nList=\nWEAPON_A\nENABLED=1\nWEAPON_B\nWEAPON_C\n");
    ASSERT_FALSE(report.findings.empty());
    const Finding& finding = report.findings[0];
    EXPECT_EQ(finding.code, "list-ended-early");
    // The message lists each cut-off name with its line, comma-separated and in file order.
    EXPECT_NE(finding.message.find("WEAPON_B (line 5), WEAPON_C (line 6)"), std::string::npos)
        << finding.message;
}

// Status 0 when nothing is found or only notes are found; the section-spelling finding from the
// lowercase header makes it 1.
TEST_F(CheckFixture, ExitStatuses) {
    const struct {
        const char* content;
        int status;
    } cases[] = {
        {"[Weapons]\nList=\nWEAPON_A\n", 0},
        {"[Weapons]\nList=\nweapon_a\n", 0},  // a note alone does not fail
        {"[weapons]\nList=\nWEAPON_A\n", 1},
    };
    for (const auto& c : cases) {
        std::string out;
        std::string err;
        EXPECT_EQ(Cli({"check", Write(c.content).string()}, out, err), c.status) << c.content;
        // No finding, not even one that fails the run, writes anything to standard error.
        EXPECT_EQ(err, "");
    }
}

TEST_F(CheckFixture, UnreadableFileExitsTwoWithAMessage) {
    std::string out;
    std::string err;
    // Never written, so the file is absent.
    const std::string missing = (folder_.path() / "missing.ini").string();
    EXPECT_EQ(Cli({"check", missing}, out, err), 2);
    // The exact message: program prefix, the path as given, then the reason, ending in one
    // newline.
    EXPECT_EQ(err, "ostrelle: cannot read " + missing + ": no such file\n");

    // A folder given as the file also ends with status 2, with the reason on standard error; with
    // --json, standard output also carries the status in JSON.
    EXPECT_EQ(Cli({"check", "--json", folder_.path().string()}, out, err), 2);
    EXPECT_NE(err.find("it is a folder"), std::string::npos) << err;
    EXPECT_NE(out.find("\"exitStatus\": 2"), std::string::npos) << out;
}

TEST_F(CheckFixture, DefaultFileIsOstrelleIniInTheCurrentFolder) {
    // Written under the default name into the fixture folder, which is made the current folder
    // below.
    Write("[Weapons]\nList=\nWEAPON_A\n");
    std::string out;
    std::string err;
    int status = 0;
    {
        ostrelle::tool::WorkingFolder here(folder_.path());
        status = Cli({"check"}, out, err);
    }
    EXPECT_EQ(status, 0) << err;
    EXPECT_NE(out.find("line 3    WEAPON_A"), std::string::npos) << out;
}

TEST_F(CheckFixture, JsonReport) {
    std::string out;
    std::string err;
    // The name holds quotes and a trailing backslash, so the JSON output must escape them.
    const fs::path file =
        Write("[General]\nENABLED=1\n[Weapons]\nList=\nWEAPON_\"A\"\\\n", "x.ini");
    EXPECT_EQ(Cli({"check", "--json", file.string()}, out, err), 0);
    // Compared byte for byte, so key order, the two-space indent and the final newline all count.
    // The name is escaped once in "name" and twice in "message", which quotes the already escaped
    // name inside another JSON string. The name-form note does not fail the run, so exitStatus is
    // 0 with notes 1.
    const std::string expected =
        "{\n"
        "  \"file\": " +
        ostrelle::tool::JsonString(file.string()) +
        ",\n"
        "  \"enabled\": true,\n"
        "  \"switch\": {\"line\": 2, \"text\": \"ENABLED=1\"},\n"
        "  \"weapons\": [\n"
        "    {\"name\": \"WEAPON_\\\"A\\\"\\\\\", \"line\": 5}\n"
        "  ],\n"
        "  \"findings\": [\n"
        "    {\"line\": 5, \"severity\": \"note\", \"code\": \"name-form\", \"message\": "
        "\"\\\"WEAPON_\\\\\\\"A\\\\\\\"\\\\\\\\\\\" is not of the game's usual form WEAPON_...; a "
        "name the game does not know is never matched\", \"fix\": \"check the spelling against "
        "the game's weapon names, such as WEAPON_REPEATER_CARBINE\"}\n"
        "  ],\n"
        "  \"warnings\": 0,\n"
        "  \"notes\": 1,\n"
        "  \"exitStatus\": 0\n"
        "}\n";
    EXPECT_EQ(out, expected);
}

// The file that ships with the module passes its own check.
TEST(SampleIni, HasNothingToWarnAbout) {
    // Reads the sample from the source tree at the path given by the OSTRELLE_SOURCE_DIR macro.
    const CheckReport report =
        CheckConfiguration(fs::path(OSTRELLE_SOURCE_DIR) / "data/Ostrelle.ini");
    EXPECT_TRUE(report.enabled);
    // Adding a name to the sample or removing one means changing this count of 14 too.
    EXPECT_EQ(report.weapons.size(), 14u);
    EXPECT_EQ(Codes(report), std::vector<Found>{});
}

TEST(JsonString, EscapesWhatJsonRequires) {
    const std::pair<std::string, std::string> cases[] = {
        {"WEAPON_A", "\"WEAPON_A\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\t\r\n", "\"\\t\\r\\n\""},
        {std::string("\x01\x1F\x7F", 3), "\"\\u0001\\u001F\\u007F\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},             // valid UTF-8 passes through
        {"\xEF\xBB\xBFx", "\"\xEF\xBB\xBFx\""},         // so does a byte order mark
        {"\xFF\xC3", "\"\\u00FF\\u00C3\""},             // stray bytes become code points
        {"\xE0\x80\xAF", "\"\\u00E0\\u0080\\u00AF\""},  // an overlong form is no UTF-8
    };
    for (const auto& [text, json] : cases) {
        EXPECT_EQ(ostrelle::tool::JsonString(text), json);
    }
}

}  // namespace

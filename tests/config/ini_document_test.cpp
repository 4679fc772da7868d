/*
 * Tests the INI reading layer at three levels: ParseIniLine splits one line into a kind, a name
 * and a value; NormalizeName and IniDocument's subscripts fold names; and IniDocumentReader turns
 * a file's bytes into lines and into a merged document. Most checks are table-driven parameterised
 * suites. Every document comparison goes through Contents, which also verifies that each index
 * points at its entry's position. The reader tests show the order a caller follows: build the
 * reader from a name and a file system, then call ReadInto. It may take an IniLineObserver, which
 * is told every line.
 */
#include "config/ini_document.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/memory_file_system.h"
#include "support/case_names.h"

namespace {

using namespace std::string_literals;
using ostrelle::IniDocument;
using ostrelle::IniDocumentReader;
using ostrelle::LineKind;
using ostrelle::ParsedLine;
using testing_support::PrintTo;

// One row of the line-parsing table: the input line, the kind expected back, and the name and
// value the ParsedLine must hold afterwards.
struct ParseCase {
    const char* name;
    std::string line;
    LineKind kind;
    std::string key;  // the section's name or the key
    std::string value;
};

// Only ';' starts a comment, and '#' does not. A section name runs to the last ']' and any text
// after it is ignored, but a ';' inside the brackets makes the line Unrecognised. A backslash
// directly before '=' always escapes that '=' and is removed from the key. So "a\\=b=c" splits at
// the second '=' into the key "a\=b" and the value "c". A line whose only '=' is escaped is
// Unrecognised. Only the six ASCII blanks are trimmed.
const ParseCase kParseCases[] = {
    {"Empty", "", LineKind::None, "", ""},
    {"AllSixBlanks", " \t\r\n\f\v", LineKind::None, "", ""},
    {"Comment", ";ENABLED=0", LineKind::Comment, "", ""},
    {"CommentAfterBlanks", "\v ;ENABLED=0", LineKind::Comment, "", ""},
    {"HashIsNoComment", "#ENABLED=0", LineKind::KeyValue, "#ENABLED", "0"},
    {"Section", "[General]", LineKind::Section, "General", ""},
    {"SectionAmongBlanks", "\t[General]  ", LineKind::Section, "General", ""},
    {"SectionNameTrimmedRemarkAfter", "[ General ] ; note", LineKind::Section, "General", ""},
    {"SectionWithTextAfter", "[General] ENABLED=0", LineKind::Section, "General", ""},
    {"SectionUpToTheLastBracket", "[a]b]", LineKind::Section, "a]b", ""},
    {"SectionWithEquals", "[a=b]", LineKind::Section, "a=b", ""},
    {"EmptySection", "[]", LineKind::Section, "", ""},
    {"BlankSection", "[ ]", LineKind::Section, "", ""},
    {"SemicolonInsideBrackets", "[Gen;eral]", LineKind::Unrecognised, "", ""},
    {"UnclosedBracket", "[Weapons", LineKind::Unrecognised, "", ""},
    {"UnclosedBracketWithEquals", "[a=b;c", LineKind::KeyValue, "[a", "b"},
    {"RemarkEndsAnUnclosedValue", "[a = b ;c]", LineKind::KeyValue, "[a", "b"},
    {"RemarkStaysInAValue", "ENABLED = 0 ; off", LineKind::KeyValue, "ENABLED", "0 ; off"},
    {"FirstEqualsSplits", "a=b=c", LineKind::KeyValue, "a", "b=c"},
    {"EmptyKey", "=x", LineKind::KeyValue, "", "x"},
    {"EmptyValue", "k=", LineKind::KeyValue, "k", ""},
    {"KeyAndValueTrimmed", "\fk\t=\tv\r", LineKind::KeyValue, "k", "v"},
    {"EscapedEqualsInTheKey", "k\\=1 = 2", LineKind::KeyValue, "k=1", "2"},
    {"EscapeKeptInTheValue", "k = a\\=b", LineKind::KeyValue, "k", "a\\=b"},
    {"BackslashBeforeAnEscapeStays", "a\\\\=b=c", LineKind::KeyValue, "a\\=b", "c"},
    {"OnlyAnEscapedEquals", "k\\=v", LineKind::Unrecognised, "", ""},
    {"BackslashesBeforeEqualsAlwaysEscape", "k\\\\=v", LineKind::Unrecognised, "", ""},
    {"PlainWords", "plain words", LineKind::Unrecognised, "", ""},
    {"NoBreakSpaceIsNoBlank", "x\xA0=\xA0y", LineKind::KeyValue, "x\xA0", "\xA0y"},
    {"NulIsOrdinary", "\0k=v\0"s, LineKind::KeyValue, "\0k"s, "v\0"s},
};

class ParseIniLineTest : public testing::TestWithParam<ParseCase> {};

// The ParsedLine holds what an earlier line left, as it does in a whole file.
TEST_P(ParseIniLineTest, KindNameAndValue) {
    const ParseCase& c = GetParam();
    // Rows that expect empty fields therefore prove the parser clears both fields rather than
    // leaving the earlier text.
    ParsedLine parts{"left over", "left over"};
    const std::string line = c.line;
    EXPECT_EQ(ostrelle::ParseIniLine(line, parts), c.kind);
    EXPECT_EQ(parts.name, c.key);
    EXPECT_EQ(parts.value, c.value);
    EXPECT_EQ(line, c.line);
}

INSTANTIATE_TEST_SUITE_P(Lines, ParseIniLineTest, testing::ValuesIn(kParseCases),
                         testing_support::CaseName());

struct NormalizeCase {
    const char* name;
    std::string input;
    std::string normalised;
};

class NormalizeNameTest : public testing::TestWithParam<NormalizeCase> {};

// '@', '[', '`' and '{' sit just outside both ASCII letter ranges, so keeping them unchanged shows
// the lowering stops exactly at A-Z. Blanks go only at the ends.
TEST_P(NormalizeNameTest, TrimsAndLowersOnlyAsciiLetters) {
    EXPECT_EQ(ostrelle::NormalizeName(GetParam().input), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NormalizeNameTest,
    testing::Values(NormalizeCase{"SpaceAndTab", " General\t", "general"},
                    NormalizeCase{"OtherBlanks", "\v\fENABLED\r\n", "enabled"},
                    NormalizeCase{"OnlyBlanks", "  ", ""}, NormalizeCase{"Empty", "", ""},
                    NormalizeCase{"BytesAroundTheLetters", "@AZ[`az{", "@az[`az{"},
                    NormalizeCase{"Utf8LettersKept", "\xC3\x89T\xC3\xA9", "\xC3\x89t\xC3\xA9"},
                    NormalizeCase{"NoBreakSpaceKept", "\xA0X\xA0", "\xA0x\xA0"},
                    NormalizeCase{"NulKept", "A\0B"s, "a\0b"s},
                    NormalizeCase{"BlankInsideKept", "Mid Blank", "mid blank"}),
    testing_support::CaseName());

// Every name in entries once, at the position its index entry gives.
template <typename Container>
void ExpectIndexMatches(const Container& container) {
    // Comparing sizes first means the loop, which only looks entries up, also rules out index keys
    // that have no entry.
    ASSERT_EQ(container.index.size(), container.entries.size());
    for (std::size_t position = 0; position < container.entries.size(); ++position) {
        const auto found = container.index.find(container.entries[position].first);
        ASSERT_NE(found, container.index.end());
        EXPECT_EQ(found->second, position);
    }
}

using Keys = std::vector<std::pair<std::string, std::string>>;
using Sections = std::vector<std::pair<std::string, Keys>>;

// Flattens a document into ordered vectors for comparison. Along the way it checks that the
// document's index and every section's index match their entries.
Sections Contents(const IniDocument& document) {
    ExpectIndexMatches(document);
    Sections sections;
    for (const auto& [name, section] : document.entries) {
        ExpectIndexMatches(section);
        sections.emplace_back(name, Keys(section.entries.begin(), section.entries.end()));
    }
    return sections;
}

// The stored names are the normalised forms, so the document keeps "general" and "enabled"
// whichever spelling made them.
TEST(IniDocumentTest, SubscriptIgnoresAsciiCaseAndBlanks) {
    IniDocument document;
    document["General"]["ENABLED"] = "0";
    EXPECT_EQ(document[" general\t"]["\vEnabled "], "0");
    EXPECT_EQ(document["GENERAL"]["enabled"], "0");
    EXPECT_EQ(Contents(document), (Sections{{"general", {{"enabled", "0"}}}}));
}

// Only ASCII letters are lowered, so the two spellings differ in their multi-byte letters and stay
// two sections.
TEST(IniDocumentTest, NonAsciiLettersAreComparedByteForByte) {
    IniDocument document;
    document["\xC3\xA9t\xC3\xA9"]["k"] = "lower";
    document["\xC3\x89T\xC3\x89"]["k"] = "upper";
    EXPECT_EQ(Contents(document), (Sections{{"\xC3\xA9t\xC3\xA9", {{"k", "lower"}}},
                                            {"\xC3\x89t\xC3\x89", {{"k", "upper"}}}}));
}

// Reading through the subscript inserts. The first lookup therefore creates "missing" with an
// empty "key" at position 0, and later case variants reach those same entries without moving them.
TEST(IniDocumentTest, SubscriptInsertsOnMissAndKeepsPositions) {
    IniDocument document;
    EXPECT_EQ(document["Missing"]["Key"], "");
    document["B"]["x"] = "1";
    document["C"];
    document["missing"]["Other"] = "2";
    document["MISSING"]["KEY"] = "3";
    EXPECT_EQ(
        Contents(document),
        (Sections{{"missing", {{"key", "3"}, {"other", "2"}}}, {"b", {{"x", "1"}}}, {"c", {}}}));
}

TEST(IniDocumentTest, TheEmptyNameIsAName) {
    IniDocument document;
    document[""][""] = "v";
    EXPECT_EQ(document["  "]["\t"], "v");
    EXPECT_EQ(Contents(document), (Sections{{"", {{"", "v"}}}}));
}

struct DocumentCase {
    const char* name;
    std::string bytes;
    Sections sections;
    // Only rows whose bytes begin with the byte-order mark set this flag.
    bool hasBom = false;
};

// The mark is skipped and noted only at the very start. A partial mark is text that spoils the
// first header, so K=v is dropped as a key before any section. A lone CR splits nothing and is
// dropped, so "[General]\rA=1\rB=2\r" becomes one section line with text after it, and no keys.
// Repeated sections and keys keep their first position and take the last value.
const DocumentCase kDocumentCases[] = {
    {"EmptyFile", "", {}},
    {"ByteOrderMarkOnly", "\xEF\xBB\xBF", {}, true},
    {"ByteOrderMarkSkipped",
     "\xEF\xBB\xBF[General]\nENABLED=0\n",
     {{"general", {{"enabled", "0"}}}},
     true},
    {"ByteOrderMarkLaterIsText",
     "[General]\n\xEF\xBB\xBFK=v\n",
     {{"general", {{"\xEF\xBB\xBFk", "v"}}}}},
    {"PartOfAByteOrderMark", "\xEF\xBB[General]\nK=v\n[X]\n", {{"x", {}}}},
    {"CrLf", "[General]\r\nENABLED = 0\r\n", {{"general", {{"enabled", "0"}}}}},
    {"CrAloneIsOneLine", "[General]\rA=1\rB=2\r", {{"general", {}}}},
    {"CrDroppedInsideALine", "[General]\nA=x\ry\n", {{"general", {{"a", "xy"}}}}},
    {"NulDropped", "[General]\nEN\0ABLED=0\0\n"s, {{"general", {{"enabled", "0"}}}}},
    {"KeysBeforeTheFirstHeaderIgnored", "ENABLED=0\n[General]\n", {{"general", {}}}},
    {"BlankNamedSection", "[ ]\nk=v\n", {{"", {{"k", "v"}}}}},
    {"RepeatsMerge",
     "[General]\nENABLED=1\nOther=x\nENABLED=2\n[X]\nk=v\n[general]\n Enabled =3\n",
     {{"general", {{"enabled", "3"}, {"other", "x"}}}, {"x", {{"k", "v"}}}}},
    {"CaseVariantsAreOneSection",
     "[General]\na=1\n[GENERAL]\nb=2\n[general]\nc=3\n",
     {{"general", {{"a", "1"}, {"b", "2"}, {"c", "3"}}}}},
    {"OpenBracketKeepsTheSection", "[A]\n[B\n[c=d\nk=v\n", {{"a", {{"[c", "d"}, {"k", "v"}}}}},
    {"HeaderWithoutKeys", "[A]\n[B]\n", {{"a", {}}, {"b", {}}}},
};

// The readers' subject is the bytes, so the files are held in memory.
class IniDocumentFileTest : public testing::TestWithParam<DocumentCase> {};

TEST_P(IniDocumentFileTest, ReadsTheDocument) {
    ostrelle::MemoryFileSystem files;
    files.Put("doc.ini", GetParam().bytes);
    IniDocumentReader reader("doc.ini", files);
    IniDocument document;
    EXPECT_TRUE(reader.ReadInto(document));
    EXPECT_EQ(Contents(document), GetParam().sections);
    EXPECT_EQ(reader.hasBom, GetParam().hasBom);
}

INSTANTIATE_TEST_SUITE_P(Files, IniDocumentFileTest, testing::ValuesIn(kDocumentCases),
                         testing_support::CaseName());

using Lines = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

class IniLinesTest : public testing::TestWithParam<SplitCase> {};

TEST_P(IniLinesTest, SplitsTheWholeFile) {
    ostrelle::MemoryFileSystem files;
    files.Put("lines.ini", GetParam().bytes);
    IniDocumentReader reader("lines.ini", files);
    // ReadAllLines takes in the whole file and closes the stream. The lines are then pulled from
    // IniLines until Next gives nothing.
    ostrelle::IniLines file = reader.ReadAllLines();
    EXPECT_FALSE(reader.stream.IsOpen());
    Lines lines;
    while (const auto line = file.Next()) {
        lines.emplace_back(*line);
    }
    EXPECT_EQ(lines, GetParam().lines);
}

// Lines split only at LF, so a file with n LFs gives n+1 lines and an empty file gives none. CR
// and NUL are removed, and only the first mark is stripped.
INSTANTIATE_TEST_SUITE_P(
    Files, IniLinesTest,
    testing::Values(SplitCase{"Empty", "", {}},
                    SplitCase{"ByteOrderMarkOnlyIsOneEmptyLine", "\xEF\xBB\xBF", {""}},
                    SplitCase{"LineFeedOnly", "\n", {"", ""}},
                    SplitCase{"LastLineWithoutLineFeed", "a\nb", {"a", "b"}},
                    SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b", ""}},
                    SplitCase{"CrsDropped", "\r\r", {""}}, SplitCase{"NulDropped", "\0"s, {""}},
                    SplitCase{
                        "SecondByteOrderMarkIsText", "\xEF\xBB\xBF\xEF\xBB\xBF", {"\xEF\xBB\xBF"}}),
    testing_support::CaseName());

// Existing sections keep their positions and untouched keys. A read key is overwritten in place,
// and new keys and sections are appended.
TEST(IniDocumentReaderTest, MergesIntoADocumentAndReadsOnlyOnce) {
    ostrelle::MemoryFileSystem files;
    files.Put("doc.ini", "[general]\nenabled=0\nnew=1\n[Z]\n");
    IniDocumentReader reader("doc.ini", files);
    IniDocument document;
    document["A"]["k"] = "kept";
    document["General"]["Enabled"] = "1";
    document["General"]["Old"] = "kept";
    ASSERT_TRUE(reader.ReadInto(document));
    const Sections merged{{"a", {{"k", "kept"}}},
                          {"general", {{"enabled", "0"}, {"old", "kept"}, {"new", "1"}}},
                          {"z", {}}};
    EXPECT_EQ(Contents(document), merged);
    EXPECT_FALSE(reader.ReadInto(document));
    EXPECT_EQ(Contents(document), merged);
}

// Which files the system cannot open is a case of the bad-input table; here
// the reader is left without a file, and says nothing about it.
TEST(IniDocumentReaderTest, UnopenableFileLeavesTheDocumentAlone) {
    ostrelle::MemoryFileSystem files;
    IniDocumentReader reader("missing.ini", files);
    EXPECT_FALSE(reader.stream.IsOpen());
    IniDocument document;
    document["A"]["k"] = "v";
    // The failed read returns false and the earlier contents remain.
    EXPECT_FALSE(reader.ReadInto(document));
    EXPECT_EQ(Contents(document), (Sections{{"a", {{"k", "v"}}}}));
}

// What a tool that explains a file is told: every line as split, numbered
// from 1, with its kind and parts; the document is the one read without it.
struct SeenLine {
    std::size_t number;
    std::string line;
    LineKind kind;
    std::string name;
    std::string value;
    bool operator==(const SeenLine&) const = default;
};

void PrintTo(const SeenLine& seen, std::ostream* out) {
    *out << seen.number << " \"" << seen.line << "\" kind " << static_cast<int>(seen.kind) << " \""
         << seen.name << "\" \"" << seen.value << '"';
}

class LineRecorder final : public ostrelle::IniLineObserver {
  public:
    void OnLine(std::size_t lineNumber, std::string_view line, LineKind kind,
                const ParsedLine& parts) override {
        lines.push_back({lineNumber, std::string(line), kind, parts.name, parts.value});
    }
    std::vector<SeenLine> lines;
};

TEST(IniDocumentReaderTest, ObserverIsToldEveryLine) {
    ostrelle::MemoryFileSystem files;
    // Numbering starts after the mark. Lines arrive with their CR and NUL already removed, as
    // "noise" shows. The last line, which has no LF, is still reported.
    files.Put("doc.ini", "\xEF\xBB\xBF[General]\r\n; off\nENABLED = 0\nno\0ise\n\n[X]\nk=v"s);
    IniDocumentReader reader("doc.ini", files);
    IniDocument document;
    LineRecorder recorder;
    ASSERT_TRUE(reader.ReadInto(document, &recorder));
    const std::vector<SeenLine> expected = {
        {1, "[General]", LineKind::Section, "General", ""},
        {2, "; off", LineKind::Comment, "", ""},
        {3, "ENABLED = 0", LineKind::KeyValue, "ENABLED", "0"},
        {4, "noise", LineKind::Unrecognised, "", ""},
        {5, "", LineKind::None, "", ""},
        {6, "[X]", LineKind::Section, "X", ""},
        {7, "k=v", LineKind::KeyValue, "k", "v"},
    };
    EXPECT_EQ(recorder.lines, expected);
    EXPECT_EQ(Contents(document), (Sections{{"general", {{"enabled", "0"}}}, {"x", {{"k", "v"}}}}));
}

}  // namespace

#include "config/ini_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;
using ostrelle::IniDocument;
using ostrelle::IniDocumentReader;
using ostrelle::LineKind;
using ostrelle::ParsedLine;

struct ParseCase {
    std::string line;
    LineKind kind;
    std::string name;
    std::string value;
};

const ParseCase kParseCases[] = {
    {"", LineKind::None, "", ""},
    {" \t\r\n\f\v", LineKind::None, "", ""},
    {";ENABLED=0", LineKind::Comment, "", ""},
    {"\v ;ENABLED=0", LineKind::Comment, "", ""},
    {"#ENABLED=0", LineKind::KeyValue, "#ENABLED", "0"},
    {"[General]", LineKind::Section, "General", ""},
    {"\t[General]  ", LineKind::Section, "General", ""},
    {"[ General ] ; note", LineKind::Section, "General", ""},
    {"[General] ENABLED=0", LineKind::Section, "General", ""},
    {"[a]b]", LineKind::Section, "a]b", ""},
    {"[a=b]", LineKind::Section, "a=b", ""},
    {"[]", LineKind::Section, "", ""},
    {"[ ]", LineKind::Section, "", ""},
    {"[Gen;eral]", LineKind::Unrecognised, "", ""},
    {"[Weapons", LineKind::Unrecognised, "", ""},
    {"[a=b;c", LineKind::KeyValue, "[a", "b"},
    {"[a = b ;c]", LineKind::KeyValue, "[a", "b"},
    {"ENABLED = 0 ; off", LineKind::KeyValue, "ENABLED", "0 ; off"},
    {"a=b=c", LineKind::KeyValue, "a", "b=c"},
    {"=x", LineKind::KeyValue, "", "x"},
    {"k=", LineKind::KeyValue, "k", ""},
    {"\fk\t=\tv\r", LineKind::KeyValue, "k", "v"},
    {"k\\=1 = 2", LineKind::KeyValue, "k=1", "2"},
    {"k = a\\=b", LineKind::KeyValue, "k", "a\\=b"},
    {"a\\\\=b=c", LineKind::KeyValue, "a\\=b", "c"},
    {"k\\=v", LineKind::Unrecognised, "", ""},
    {"k\\\\=v", LineKind::Unrecognised, "", ""},
    {"plain words", LineKind::Unrecognised, "", ""},
    {"x\xA0=\xA0y", LineKind::KeyValue, "x\xA0", "\xA0y"},
    {"\0k=v\0"s, LineKind::KeyValue, "\0k"s, "v\0"s},
};

// One ParsedLine holding leftovers serves every line, as in a whole file.
TEST(ParseIniLineTest, Table) {
    ParsedLine parts{"left over", "left over"};
    for (const ParseCase& c : kParseCases) {
        const std::string line = c.line;
        EXPECT_EQ(ostrelle::ParseIniLine(line, parts), c.kind) << '"' << c.line << '"';
        EXPECT_EQ(parts.name, c.name) << '"' << c.line << '"';
        EXPECT_EQ(parts.value, c.value) << '"' << c.line << '"';
        EXPECT_EQ(line, c.line);
    }
}

TEST(NormalizeNameTest, TrimsAndLowersOnlyAsciiLetters) {
    const std::pair<std::string, std::string> cases[] = {
        {" General\t", "general"},
        {"\v\fENABLED\r\n", "enabled"},
        {"  ", ""},
        {"", ""},
        {"@AZ[`az{", "@az[`az{"},
        {"\xC3\x89T\xC3\xA9", "\xC3\x89t\xC3\xA9"},
        {"\xA0X\xA0", "\xA0x\xA0"},
        {"A\0B"s, "a\0b"s},
        {"Mid Blank", "mid blank"},
    };
    for (const auto& [name, normalised] : cases) {
        EXPECT_EQ(ostrelle::NormalizeName(name), normalised) << '"' << name << '"';
    }
}

// Every name in entries once, at the position its index entry gives.
template <typename Container>
void ExpectIndexMatches(const Container& container) {
    ASSERT_EQ(container.index.size(), container.entries.size());
    for (std::size_t position = 0; position < container.entries.size(); ++position) {
        const auto found = container.index.find(container.entries[position].first);
        ASSERT_NE(found, container.index.end());
        EXPECT_EQ(found->second, position);
    }
}

using Keys = std::vector<std::pair<std::string, std::string>>;
using Sections = std::vector<std::pair<std::string, Keys>>;

Sections Contents(const IniDocument& document) {
    ExpectIndexMatches(document);
    Sections sections;
    for (const auto& [name, section] : document.entries) {
        ExpectIndexMatches(section);
        sections.emplace_back(name, Keys(section.entries.begin(), section.entries.end()));
    }
    return sections;
}

TEST(IniDocumentTest, SubscriptIgnoresAsciiCaseAndBlanks) {
    IniDocument document;
    document["General"]["ENABLED"] = "0";
    EXPECT_EQ(document[" general\t"]["\vEnabled "], "0");
    EXPECT_EQ(document["GENERAL"]["enabled"], "0");
    EXPECT_EQ(Contents(document), (Sections{{"general", {{"enabled", "0"}}}}));
}

TEST(IniDocumentTest, NonAsciiLettersAreComparedByteForByte) {
    IniDocument document;
    document["\xC3\xA9t\xC3\xA9"]["k"] = "lower";
    document["\xC3\x89T\xC3\x89"]["k"] = "upper";
    EXPECT_EQ(Contents(document), (Sections{{"\xC3\xA9t\xC3\xA9", {{"k", "lower"}}},
                                            {"\xC3\x89t\xC3\x89", {{"k", "upper"}}}}));
}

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
    bool hasBom = false;
};

void PrintTo(const DocumentCase& c, std::ostream* out) {
    *out << c.name;
}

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

class IniDocumentFileTest : public testing::TestWithParam<DocumentCase> {};

TEST_P(IniDocumentFileTest, ReadsTheDocument) {
    testing_support::TempDir dir;
    IniDocumentReader reader(dir.Write("doc.ini", GetParam().bytes));
    IniDocument document;
    EXPECT_TRUE(reader.ReadInto(document));
    EXPECT_EQ(Contents(document), GetParam().sections);
    EXPECT_EQ(reader.hasBom, GetParam().hasBom);
}

INSTANTIATE_TEST_SUITE_P(Files, IniDocumentFileTest, testing::ValuesIn(kDocumentCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<std::string> AllLines(const std::string& fileName) {
    IniDocumentReader reader(fileName);
    ostrelle::IniLines file = reader.ReadAllLines();
    EXPECT_FALSE(reader.stream.IsOpen());
    std::vector<std::string> lines;
    while (const auto line = file.Next()) {
        lines.emplace_back(*line);
    }
    return lines;
}

TEST(IniDocumentReaderTest, SplitsLines) {
    using Lines = std::vector<std::string>;
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"\xEF\xBB\xBF", {""}},
        {"\n", {"", ""}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b", ""}},
        {"\r\r", {""}},
        {"\0"s, {""}},
        {"\xEF\xBB\xBF\xEF\xBB\xBF", {"\xEF\xBB\xBF"}},
    };
    testing_support::TempDir dir;
    for (const auto& [bytes, lines] : cases) {
        EXPECT_EQ(AllLines(dir.Write("lines.ini", bytes)), lines) << '"' << bytes << '"';
    }
}

TEST(IniDocumentReaderTest, MergesIntoADocumentAndReadsOnlyOnce) {
    testing_support::TempDir dir;
    IniDocumentReader reader(dir.Write("doc.ini", "[general]\nenabled=0\nnew=1\n[Z]\n"));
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

TEST(IniDocumentReaderTest, UnopenableFileLeavesTheDocumentAlone) {
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "folder.ini");
    for (const std::filesystem::path& name :
         {dir.Path() / "missing.ini", dir.Path() / "folder.ini"}) {
        testing::internal::CaptureStderr();
        IniDocumentReader reader(name.string());
        IniDocument document;
        document["A"]["k"] = "v";
        EXPECT_FALSE(reader.ReadInto(document));
        EXPECT_EQ(Contents(document), (Sections{{"a", {{"k", "v"}}}}));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
    }
}

}  // namespace

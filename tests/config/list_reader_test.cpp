#include "config/list_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;
using ostrelle::ListAction;
using ostrelle::ListLineClass;
using ostrelle::ListState;
using Names = std::vector<std::string>;

struct ClassifyCase {
    std::string line;
    ListLineClass lineClass;
    std::string text;
    std::string section = "Weapons";
    std::string key = "List";
};

const ClassifyCase kClassifyCases[] = {
    {"", ListLineClass::Blank, ""},
    {" \t \t", ListLineClass::Blank, ""},
    {";List=A", ListLineClass::Comment, ";List=A"},
    {"\t ; remark", ListLineClass::Comment, "; remark"},
    {"[Weapons]", ListLineClass::SectionHeader, "[Weapons]"},
    {"  [Weapons]\t", ListLineClass::SectionHeader, "[Weapons]"},
    {"[weapons]", ListLineClass::OtherHeader, "[weapons]"},
    {"[ Weapons ]", ListLineClass::OtherHeader, "[ Weapons ]"},
    {"[]", ListLineClass::OtherHeader, "[]"},
    {"[]", ListLineClass::SectionHeader, "[]", ""},
    {"[List=A]", ListLineClass::OtherHeader, "[List=A]"},
    {"[Weapons] ; note", ListLineClass::OpenBracket, "[Weapons] ; note"},
    {"[Weapons", ListLineClass::OpenBracket, "[Weapons"},
    {"[", ListLineClass::OpenBracket, "["},
    {"List=", ListLineClass::KeyAssignment, ""},
    {"List\t = A", ListLineClass::KeyAssignment, " A"},
    {"List=A=B ;c", ListLineClass::KeyAssignment, "A=B ;c"},
    {"=x", ListLineClass::KeyAssignment, "x", "Weapons", ""},
    {"list=A", ListLineClass::OtherAssignment, "list=A"},
    {"x=List", ListLineClass::OtherAssignment, "x=List"},
    {"[Weapons=A", ListLineClass::OtherAssignment, "[Weapons=A"},
    {"WEAPON_A ", ListLineClass::Text, "WEAPON_A"},
    {"A, B C ;x", ListLineClass::Text, "A, B C ;x"},
    {"A [Weapons]", ListLineClass::Text, "A [Weapons]"},
    {"\rA\r", ListLineClass::Text, "\rA\r"},
    {"\v", ListLineClass::Text, "\v"},
    {"\xEF\xBB\xBF[Weapons]", ListLineClass::Text, "\xEF\xBB\xBF[Weapons]"},
};

TEST(ClassifyListLineTest, Table) {
    for (const ClassifyCase& c : kClassifyCases) {
        const ostrelle::ListLine line = ostrelle::ClassifyListLine(c.line, c.section, c.key);
        EXPECT_EQ(line.lineClass, c.lineClass) << '"' << c.line << '"';
        EXPECT_EQ(line.text, c.text) << '"' << c.line << '"';
    }
}

struct TransitionCase {
    ListState state;
    ListLineClass lineClass;
    ListState next;
    ListAction action;
};

constexpr ListState kOut = ListState::Outside;
constexpr ListState kSearch = ListState::Searching;
constexpr ListState kCollect = ListState::Collecting;
constexpr ListAction kGo = ListAction::Continue;
constexpr ListAction kAdd = ListAction::Append;
constexpr ListAction kStop = ListAction::Stop;

const TransitionCase kTransitions[] = {
    {kOut, ListLineClass::Blank, kOut, kGo},
    {kSearch, ListLineClass::Blank, kSearch, kGo},
    {kCollect, ListLineClass::Blank, kCollect, kGo},
    {kOut, ListLineClass::Comment, kOut, kGo},
    {kSearch, ListLineClass::Comment, kSearch, kGo},
    {kCollect, ListLineClass::Comment, kCollect, kGo},
    {kOut, ListLineClass::SectionHeader, kSearch, kGo},
    {kSearch, ListLineClass::SectionHeader, kSearch, kGo},
    {kCollect, ListLineClass::SectionHeader, kSearch, kGo},
    {kOut, ListLineClass::OtherHeader, kOut, kGo},
    {kSearch, ListLineClass::OtherHeader, kOut, kGo},
    {kCollect, ListLineClass::OtherHeader, kOut, kGo},
    {kOut, ListLineClass::KeyAssignment, kOut, kGo},
    {kSearch, ListLineClass::KeyAssignment, kCollect, kAdd},
    {kCollect, ListLineClass::KeyAssignment, kCollect, kStop},
    {kOut, ListLineClass::OtherAssignment, kOut, kGo},
    {kSearch, ListLineClass::OtherAssignment, kSearch, kGo},
    {kCollect, ListLineClass::OtherAssignment, kCollect, kStop},
    {kOut, ListLineClass::OpenBracket, kOut, kGo},
    {kSearch, ListLineClass::OpenBracket, kSearch, kGo},
    {kCollect, ListLineClass::OpenBracket, kCollect, kStop},
    {kOut, ListLineClass::Text, kOut, kGo},
    {kSearch, ListLineClass::Text, kSearch, kGo},
    {kCollect, ListLineClass::Text, kCollect, kAdd},
};

TEST(NextListStateTest, Table) {
    for (const TransitionCase& c : kTransitions) {
        const ostrelle::ListStep step = ostrelle::NextListState(c.state, c.lineClass);
        const bool stops = c.action == kStop;
        // After a stop nothing more is read, so only the action matters there.
        if (!stops) {
            EXPECT_EQ(step.state, c.next)
                << static_cast<int>(c.state) << " / " << static_cast<int>(c.lineClass);
        }
        EXPECT_EQ(step.action, c.action)
            << static_cast<int>(c.state) << " / " << static_cast<int>(c.lineClass);
    }
}

struct FileCase {
    const char* name;
    std::string bytes;
    Names names;
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

const FileCase kFileCases[] = {
    {"Example",
     "[Other]\nList=X\n[Weapons]\nList=\nA\nB\n\n; remark\nC\n[More]\nD\n",
     {"A", "B", "C"}},
    {"EmptyFile", "", {}},
    {"NoSection", "[Other]\nList=A\nB\n", {}},
    {"NoKey", "[Weapons]\nA\nB\n", {}},
    {"KeyWithoutEquals", "[Weapons]\nList\nA\nB\n", {}},
    {"ValueOnTheKeyLine", "[Weapons]\nList=A\nB\n", {"A", "B"}},
    {"BlanksAroundTheEquals", "[Weapons]\nList \t= A\t\nB \n", {" A", "B"}},
    {"BlankAndCommentLinesInside", "[Weapons]\nList=\nA\n \t\n;x=y\n\nB\n", {"A", "B"}},
    {"EqualsInsideStops", "[Weapons]\nList=\nA\nList=B\nC\n[Weapons]\nList=D\n", {"A"}},
    {"OtherAssignmentInsideStops", "[Weapons]\nList=\nA\nx=y\nB\n", {"A"}},
    {"OpenBracketInsideStops", "[Weapons]\nList=\nA\n[Weapons] ; x\nB\n", {"A"}},
    {"OpenBracketOutsideSwitchesNothing", "[Weapons\nList=A\n[Weapons]\n[Other\nList=B\n", {"B"}},
    {"HeaderPausesTheList",
     "[Weapons]\nList=A\nB\n[Other]\nX\n[Weapons]\nY\nList=C\nD\n",
     {"A", "B", "C", "D"}},
    {"HeaderWithoutTheKeyAgain", "[Weapons]\nList=A\n[Weapons]\nB\n", {"A"}},
    {"SectionInOtherCase", "[weapons]\nList=A\n", {}},
    {"BlanksInsideTheBrackets", "[ Weapons ]\nList=A\n", {}},
    {"KeyInOtherCase", "[Weapons]\nlist=A\nB\n", {}},
    {"ListLineKeptWhole", "[Weapons]\nList=\nA, B  C ;x\n", {"A, B  C ;x"}},
    {"BeforeTheFirstHeader", "List=A\nB\n[Weapons]\nC\n", {}},
    {"Indented", "  [Weapons]\n\t; c\n  List = A\n\t B  \n", {" A", "B"}},
    {"CrLf", "[Weapons]\r\nList=\r\nA\r\nB \r\n", {"A", "B"}},
    {"LoneCrStaysInTheElement", "[Weapons]\nList=\nA\rB\n", {"A\rB"}},
    {"ByteOrderMarkHidesTheHeader", "\xEF\xBB\xBF[Weapons]\nList=A\nB\n", {}},
    {"CtrlZEndsTheInput",
     "[Weapons]\nList=\nA\nB\x1A"
     "C\nD\n",
     {"A", "B"}},
    {"LastLineWithoutLineFeed", "[Weapons]\nList=\nA\nB", {"A", "B"}},
    {"Duplicates", "[Weapons]\nList=A\nA\nB\nA\n", {"A", "A", "B", "A"}},
    {"NulIsOrdinary", "[Weapons]\nList=\nA\0B\n"s, {"A\0B"s}},
};

class ReadListValueFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(ReadListValueFileTest, ReadsTheList) {
    testing_support::TempDir dir;
    const std::string name = dir.Write("list.ini", GetParam().bytes);
    testing::internal::CaptureStderr();
    const Names names = ostrelle::ReadListValue(name, "Weapons", "List");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(names, GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadListValueFileTest, testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadListValueTest, ReadsAnySectionAndKey) {
    testing_support::TempDir dir;
    const std::string name = dir.Write("list.ini", "[]\n=A\nB\n[Weapons]\nList=C\n");
    EXPECT_EQ(ostrelle::ReadListValue(name, "", ""), (Names{"A", "B"}));
    EXPECT_EQ(ostrelle::ReadListValue(name, "Weapons", "List"), (Names{"C"}));
}

// A missing file, a folder, and a name that the system would cut short at a
// NUL byte cannot be opened: one message line each.
TEST(ReadListValueTest, UnopenableFileGivesTheMessageAndAnEmptyList) {
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "folder.ini");
    const std::string existing = dir.Write("list.ini", "[Weapons]\nList=A\n");
    for (const std::string& name : {(dir.Path() / "missing.ini").string(),
                                    (dir.Path() / "folder.ini").string(), existing + '\0' + "x"}) {
        testing::internal::CaptureStderr();
        const Names names = ostrelle::ReadListValue(name, "Weapons", "List");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not open file: " + name + "\n");
        EXPECT_TRUE(names.empty());
    }
}

}  // namespace

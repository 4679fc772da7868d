/*
 * Tests the list reader, which pulls a multi-line value out of a file and works a line at a time.
 * ClassifyListLine labels a line against the wanted section and key. NextListState maps the
 * current state and that label to a next state and an action. ReadListValue drives both over the
 * file, collecting text on Append and ending on Stop. Most files live in a MemoryFileSystem with
 * errors captured in memory, while two tests use the real system. An observer passed to
 * ReadListValue sees each scanned line; one that follows past the end also sees the rest.
 */
#include "config/list_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/memory_error_output.h"
#include "platform/memory_file_system.h"
#include "support/captured_standard_error.h"
#include "support/case_names.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;
using ostrelle::ListAction;
using ostrelle::ListLineClass;
using ostrelle::ListState;
using Names = std::vector<std::string>;
using testing_support::PrintTo;

struct ClassifyCase {
    const char* name;
    std::string line;
    ListLineClass lineClass;
    std::string text;
    // The defaults are the pair the file tests search for. Rows override them only to test empty
    // names.
    std::string section = "Weapons";
    std::string key = "List";
};

// Matching is exact and case-sensitive: a header counts only as '[' plus the section plus ']'. A
// key line counts only as the key, then optional spaces or tabs, then '='. Its text is everything
// after the first '=', with leading blanks kept. Other lines are trimmed of spaces and tabs only,
// so CR, vertical tab and a leading byte-order mark leave a line as Text. A closed header followed
// by more text becomes OpenBracket. An unclosed '[' holding '=' is OtherAssignment.
const ClassifyCase kClassifyCases[] = {
    {"Empty", "", ListLineClass::Blank, ""},
    {"SpacesAndTabs", " \t \t", ListLineClass::Blank, ""},
    {"Comment", ";List=A", ListLineClass::Comment, ";List=A"},
    {"CommentAfterBlanks", "\t ; remark", ListLineClass::Comment, "; remark"},
    {"SectionHeader", "[Weapons]", ListLineClass::SectionHeader, "[Weapons]"},
    {"SectionHeaderAmongBlanks", "  [Weapons]\t", ListLineClass::SectionHeader, "[Weapons]"},
    {"SectionInOtherCase", "[weapons]", ListLineClass::OtherHeader, "[weapons]"},
    {"BlanksInsideTheBrackets", "[ Weapons ]", ListLineClass::OtherHeader, "[ Weapons ]"},
    {"EmptyHeader", "[]", ListLineClass::OtherHeader, "[]"},
    {"EmptyHeaderNamesTheEmptySection", "[]", ListLineClass::SectionHeader, "[]", ""},
    {"HeaderHoldingEquals", "[List=A]", ListLineClass::OtherHeader, "[List=A]"},
    {"HeaderWithRemark", "[Weapons] ; note", ListLineClass::OpenBracket, "[Weapons] ; note"},
    {"UnclosedHeader", "[Weapons", ListLineClass::OpenBracket, "[Weapons"},
    {"BracketAlone", "[", ListLineClass::OpenBracket, "["},
    {"KeyWithoutValue", "List=", ListLineClass::KeyAssignment, ""},
    {"KeyAmongBlanks", "List\t = A", ListLineClass::KeyAssignment, " A"},
    {"ValueKeptWhole", "List=A=B ;c", ListLineClass::KeyAssignment, "A=B ;c"},
    {"EmptyKey", "=x", ListLineClass::KeyAssignment, "x", "Weapons", ""},
    {"KeyInOtherCase", "list=A", ListLineClass::OtherAssignment, "list=A"},
    {"KeyAfterTheEquals", "x=List", ListLineClass::OtherAssignment, "x=List"},
    {"UnclosedHeaderWithEquals", "[Weapons=A", ListLineClass::OtherAssignment, "[Weapons=A"},
    {"Name", "WEAPON_A ", ListLineClass::Text, "WEAPON_A"},
    {"LineKeptWhole", "A, B C ;x", ListLineClass::Text, "A, B C ;x"},
    {"HeaderAfterText", "A [Weapons]", ListLineClass::Text, "A [Weapons]"},
    {"CrIsNoBlank", "\rA\r", ListLineClass::Text, "\rA\r"},
    {"VerticalTabIsNoBlank", "\v", ListLineClass::Text, "\v"},
    {"ByteOrderMarkHidesTheHeader", "\xEF\xBB\xBF[Weapons]", ListLineClass::Text,
     "\xEF\xBB\xBF[Weapons]"},
};

class ClassifyListLineTest : public testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyListLineTest, ClassAndText) {
    const ClassifyCase& c = GetParam();
    const ostrelle::ListLine line = ostrelle::ClassifyListLine(c.line, c.section, c.key);
    EXPECT_EQ(line.lineClass, c.lineClass);
    EXPECT_EQ(line.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Lines, ClassifyListLineTest, testing::ValuesIn(kClassifyCases),
                         testing_support::CaseName());

// Readable names for test instance names and failure output. The final return covers values
// outside the enumerators.
const char* StateName(ListState state) {
    switch (state) {
        case ListState::Outside:
            return "Outside";
        case ListState::Searching:
            return "Searching";
        case ListState::Collecting:
            return "Collecting";
    }
    return "Unknown";
}

const char* ClassName(ListLineClass lineClass) {
    switch (lineClass) {
        case ListLineClass::Blank:
            return "Blank";
        case ListLineClass::Comment:
            return "Comment";
        case ListLineClass::SectionHeader:
            return "SectionHeader";
        case ListLineClass::OtherHeader:
            return "OtherHeader";
        case ListLineClass::KeyAssignment:
            return "KeyAssignment";
        case ListLineClass::OtherAssignment:
            return "OtherAssignment";
        case ListLineClass::OpenBracket:
            return "OpenBracket";
        case ListLineClass::Text:
            return "Text";
    }
    return "Unknown";
}

struct TransitionCase {
    ListState state;
    ListLineClass lineClass;
    ListState next;
    ListAction action;
};

// The transition table below holds each state and class pair exactly once, so these joined names
// stay unique, as gtest requires.
std::string TransitionName(const TransitionCase& c) {
    return std::string(StateName(c.state)) + "_" + ClassName(c.lineClass);
}

void PrintTo(const TransitionCase& c, std::ostream* out) {
    *out << TransitionName(c);
}

// Short aliases that keep each transition row on one line.
constexpr ListState kOut = ListState::Outside;
constexpr ListState kSearch = ListState::Searching;
constexpr ListState kCollect = ListState::Collecting;
constexpr ListAction kGo = ListAction::Continue;
constexpr ListAction kAdd = ListAction::Append;
constexpr ListAction kStop = ListAction::Stop;

// All 24 pairs. A matching header sends any state to Searching, and any other header sends it to
// Outside. In Searching, only the key line acts: it starts collecting and appends its own text. In
// Collecting, Text appends, blank and comment lines pass, and a key line, another assignment or an
// open bracket stops. Outside, nothing but a matching header has any effect.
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

class NextListStateTest : public testing::TestWithParam<TransitionCase> {};

TEST_P(NextListStateTest, NextStateAndAction) {
    const TransitionCase& c = GetParam();
    const ostrelle::ListStep step = ostrelle::NextListState(c.state, c.lineClass);
    // After a stop nothing more is read, so only the action matters there.
    if (c.action != kStop) {
        EXPECT_EQ(step.state, c.next);
    }
    EXPECT_EQ(step.action, c.action);
}

INSTANTIATE_TEST_SUITE_P(Transitions, NextListStateTest, testing::ValuesIn(kTransitions),
                         [](const auto& info) { return TransitionName(info.param); });

struct FileCase {
    const char* name;
    std::string bytes;
    Names names;
};

// In Example, "List=X" under [Other] is ignored because the scan is Outside. "List=" then appends
// an empty text, which never enters the result. A, B and C follow, with the blank and comment
// lines skipped, and [More] leaves the section so D is dropped. A header pauses collecting, and
// the key must appear again to resume. The Ctrl-Z byte ends the input mid-line, keeping the "B"
// before it.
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

// The reader's subject is the bytes, so the files are held in memory.
class ReadListValueFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(ReadListValueFileTest, ReadsTheList) {
    ostrelle::MemoryFileSystem files;
    ostrelle::MemoryErrorOutput errors;
    files.Put("list.ini", GetParam().bytes);
    const Names names =
        ostrelle::ReadListValue("list.ini", "Weapons", "List", nullptr, files, errors);
    // A file that opens writes nothing to the error output, even when no list is found.
    EXPECT_EQ(errors.Take(), "");
    EXPECT_EQ(names, GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadListValueFileTest, testing::ValuesIn(kFileCases),
                         testing_support::CaseName());

TEST(ReadListValueTest, ReadsAnySectionAndKey) {
    ostrelle::MemoryFileSystem files;
    ostrelle::MemoryErrorOutput errors;
    // The empty section and key match like any others: "[]" and "=A" select the first list, and
    // the second call picks the later one.
    files.Put("list.ini", "[]\n=A\nB\n[Weapons]\nList=C\n");
    EXPECT_EQ(ostrelle::ReadListValue("list.ini", "", "", nullptr, files, errors),
              (Names{"A", "B"}));
    EXPECT_EQ(ostrelle::ReadListValue("list.ini", "Weapons", "List", nullptr, files, errors),
              (Names{"C"}));
}

// Which files the system cannot open is a case of the bad-input table; here
// the reader has no file, and says so with the name it was given.
TEST(ReadListValueTest, UnopenableFileGivesTheMessageAndAnEmptyList) {
    ostrelle::MemoryFileSystem files;
    ostrelle::MemoryErrorOutput errors;
    EXPECT_TRUE(
        ostrelle::ReadListValue("dir/missing.ini", "Weapons", "List", nullptr, files, errors)
            .empty());
    EXPECT_EQ(errors.Take(), "Could not open file: dir/missing.ini\n");
}

// The system would cut the name short at the NUL byte and open the file
// before it.
TEST(ReadListValueTest, NameHoldingANulIsNotCutShort) {
    testing_support::TempDir dir;
    const std::string existing = dir.Write("list.ini", "[Weapons]\nList=A\n");
    // The name is the real file's path followed by a NUL and one more byte. A name cut at the NUL
    // would open the existing file and return {"A"}.
    const std::string name = existing + '\0' + "x";
    testing_support::CapturedStandardError standardError;
    EXPECT_TRUE(ostrelle::ReadListValue(name, "Weapons", "List", nullptr,
                                        ostrelle::SystemFileSystem(), ostrelle::StandardError())
                    .empty());
    EXPECT_EQ(standardError.Stop(), "Could not open file: " + name + "\n");
}

// What a tool that explains a file is told: each line the scan reads, before
// and after trimming, with the state it met and the step it took, up to the
// line that ends the list. The state after a stop means nothing.
struct SeenListLine {
    std::size_t number;
    std::string raw;
    ListLineClass lineClass;
    std::string text;
    ListState state;
    std::optional<ListState> next;
    ListAction action;
    bool operator==(const SeenListLine&) const = default;
};

void PrintTo(const SeenListLine& seen, std::ostream* out) {
    *out << seen.number << " \"" << seen.raw << "\" " << ClassName(seen.lineClass) << " \""
         << seen.text << "\" " << StateName(seen.state) << " -> "
         << (seen.next ? StateName(*seen.next) : "-") << " action "
         << static_cast<int>(seen.action);
}

class ListLineRecorder final : public ostrelle::ListObserver {
  public:
    void OnLine(const ostrelle::ListScanEvent& event) override {
        // The next state is kept only for non-stop steps, so comparisons ignore whatever the
        // reader leaves there after a stop.
        std::optional<ListState> next;
        if (event.step.action != ListAction::Stop) {
            next = event.step.state;
        }
        lines.push_back({event.lineNumber, std::string(event.rawLine), event.line.lineClass,
                         std::string(event.line.text), event.state, next, event.step.action});
    }
    std::vector<SeenListLine> lines;
};

TEST(ReadListValueTest, ObserverIsToldEveryLineUpToTheEnd) {
    ostrelle::MemoryFileSystem files;
    ostrelle::MemoryErrorOutput errors;
    files.Put("list.ini", "[Other]\r\n[Weapons]\nList= A\n\t B \n;c\nx=y\nC\n");
    ListLineRecorder recorder;
    EXPECT_EQ(ostrelle::ReadListValue("list.ini", "Weapons", "List", &recorder, files, errors),
              (Names{" A", "B"}));
    const std::vector<SeenListLine> expected = {
        {1, "[Other]", ListLineClass::OtherHeader, "[Other]", kOut, kOut, kGo},
        {2, "[Weapons]", ListLineClass::SectionHeader, "[Weapons]", kOut, kSearch, kGo},
        {3, "List= A", ListLineClass::KeyAssignment, " A", kSearch, kCollect, kAdd},
        {4, "\t B ", ListLineClass::Text, "B", kCollect, kCollect, kAdd},
        {5, ";c", ListLineClass::Comment, ";c", kCollect, kCollect, kGo},
        {6, "x=y", ListLineClass::OtherAssignment, "x=y", kCollect, std::nullopt, kStop},
    };
    EXPECT_EQ(recorder.lines, expected);
}

// An observer that follows past the end is told the rest of the file too,
// each line split and classified as the scan would have, marked unreached;
// the list is the same either way.
struct FollowedLine {
    std::size_t number;
    std::string raw;
    ListLineClass lineClass;
    std::string text;
    bool reached;
    ListAction action;
    bool operator==(const FollowedLine&) const = default;
};

void PrintTo(const FollowedLine& seen, std::ostream* out) {
    *out << seen.number << " \"" << seen.raw << "\" " << ClassName(seen.lineClass) << " \""
         << seen.text << "\" " << (seen.reached ? "reached" : "unreached") << " action "
         << static_cast<int>(seen.action);
}

class FollowingRecorder final : public ostrelle::ListObserver {
  public:
    void OnLine(const ostrelle::ListScanEvent& event) override {
        lines.push_back({event.lineNumber, std::string(event.rawLine), event.line.lineClass,
                         std::string(event.line.text), event.reached, event.step.action});
    }
    // Returning true asks for the lines after the Stop as well. Their reached field separates them
    // from the scanned lines.
    bool FollowsPastEnd() const override { return true; }
    std::vector<FollowedLine> lines;
};

struct FollowCase {
    const char* name;
    std::string bytes;
    Names names;
    std::vector<FollowedLine> lines;
};

// Unreached lines always carry Continue, even "List=D", which would otherwise match. The key line
// that ends a list is itself reached, and its empty predecessor "List=" adds nothing. The Ctrl-Z
// byte also cuts off what the observer sees.
const FollowCase kFollowCases[] = {
    {"NoEndEveryLineReached",
     "[Weapons]\nList=A\n B\n",
     {"A", "B"},
     {{1, "[Weapons]", ListLineClass::SectionHeader, "[Weapons]", true, kGo},
      {2, "List=A", ListLineClass::KeyAssignment, "A", true, kAdd},
      {3, " B", ListLineClass::Text, "B", true, kAdd}}},
    {"LinesAfterTheEndUnreached",
     "[Weapons]\nList=A\nx=y\n C \n[Other]\nList=D\n",
     {"A"},
     {{1, "[Weapons]", ListLineClass::SectionHeader, "[Weapons]", true, kGo},
      {2, "List=A", ListLineClass::KeyAssignment, "A", true, kAdd},
      {3, "x=y", ListLineClass::OtherAssignment, "x=y", true, kStop},
      {4, " C ", ListLineClass::Text, "C", false, kGo},
      {5, "[Other]", ListLineClass::OtherHeader, "[Other]", false, kGo},
      {6, "List=D", ListLineClass::KeyAssignment, "D", false, kGo}}},
    {"SecondKeyEndsTheListAndIsReached",
     "[Weapons]\r\nList=\r\nList=B\r\nC",
     {},
     {{1, "[Weapons]", ListLineClass::SectionHeader, "[Weapons]", true, kGo},
      {2, "List=", ListLineClass::KeyAssignment, "", true, kAdd},
      {3, "List=B", ListLineClass::KeyAssignment, "B", true, kStop},
      {4, "C", ListLineClass::Text, "C", false, kGo}}},
    {"CtrlZEndsTheFileForTheObserverToo",
     "[Weapons]\nList=A\n[\nB\x1A\nC\n",
     {"A"},
     {{1, "[Weapons]", ListLineClass::SectionHeader, "[Weapons]", true, kGo},
      {2, "List=A", ListLineClass::KeyAssignment, "A", true, kAdd},
      {3, "[", ListLineClass::OpenBracket, "[", true, kStop},
      {4, "B", ListLineClass::Text, "B", false, kGo}}},
};

class ReadListValueFollowTest : public testing::TestWithParam<FollowCase> {};

TEST_P(ReadListValueFollowTest, ObserverFollowingPastTheEndIsToldEveryLine) {
    ostrelle::MemoryFileSystem files;
    ostrelle::MemoryErrorOutput errors;
    files.Put("list.ini", GetParam().bytes);
    FollowingRecorder recorder;
    EXPECT_EQ(ostrelle::ReadListValue("list.ini", "Weapons", "List", &recorder, files, errors),
              GetParam().names);
    EXPECT_EQ(recorder.lines, GetParam().lines);
    EXPECT_EQ(ostrelle::ReadListValue("list.ini", "Weapons", "List", nullptr, files, errors),
              GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadListValueFollowTest, testing::ValuesIn(kFollowCases),
                         testing_support::CaseName());

}  // namespace

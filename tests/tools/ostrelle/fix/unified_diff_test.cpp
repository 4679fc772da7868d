#include "ostrelle/fix/unified_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ostrelle/common/text.h"
#include "support/case_names.h"

namespace {

using ostrelle::tool::PrintableWhole;
using ostrelle::tool::UnifiedDiff;
using testing_support::PrintTo;

// Two texts, the origin of each line of the second, and the diff exactly as
// GNU diff -u writes it for them (without the dates after the names).
struct DiffCase {
    const char* name;
    std::string before;
    std::string after;
    std::vector<std::size_t> origins;
    std::string diff;
};

class Diffs : public testing::TestWithParam<DiffCase> {};

TEST_P(Diffs, AreWhatGnuDiffWrites) {
    const DiffCase& c = GetParam();
    EXPECT_EQ(PrintableWhole(UnifiedDiff("x.ini", c.before, c.after, c.origins)),
              PrintableWhole(c.diff));
}

// Lines 1 to n, each ended by LF, with the lines named in changed written
// in upper case.
std::string Numbered(int n, std::vector<int> changed = {}) {
    std::string text;
    for (int line = 1; line <= n; ++line) {
        const bool upper = std::find(changed.begin(), changed.end(), line) != changed.end();
        text += upper ? 'L' : 'l';
        text += std::to_string(line);
        text += '\n';
    }
    return text;
}

std::vector<std::size_t> Same(std::size_t n) {
    std::vector<std::size_t> origins;
    for (std::size_t line = 1; line <= n; ++line) {
        origins.push_back(line);
    }
    return origins;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Diffs,
    testing::Values(
        DiffCase{"SameTextNoDiff", "a\nb\n", "a\nb\n", {1, 2}, ""},
        DiffCase{"OneLineChangedCrLfKept",
                 "[weapons]\r\nList=\r\nW\r\n",
                 "[Weapons]\r\nList=\r\nW\r\n",
                 {1, 2, 3},
                 "--- x.ini\n+++ x.ini\n@@ -1,3 +1,3 @@\n-[weapons]\r\n+[Weapons]\r\n List=\r\n "
                 "W\r\n"},
        // Six unchanged lines between two changes: one hunk.
        DiffCase{"ChangesSixLinesApartShareAHunk", Numbered(20), Numbered(20, {3, 10}), Same(20),
                 "--- x.ini\n+++ x.ini\n@@ -1,13 +1,13 @@\n l1\n l2\n-l3\n+L3\n l4\n l5\n l6\n "
                 "l7\n l8\n l9\n-l10\n+L10\n l11\n l12\n l13\n"},
        // Seven: two hunks.
        DiffCase{"ChangesSevenLinesApartEachHaveOne", Numbered(20), Numbered(20, {3, 11}), Same(20),
                 "--- x.ini\n+++ x.ini\n@@ -1,6 +1,6 @@\n l1\n l2\n-l3\n+L3\n l4\n l5\n l6\n"
                 "@@ -8,7 +8,7 @@\n l8\n l9\n l10\n-l11\n+L11\n l12\n l13\n l14\n"},
        // A removed line and an added one shift the numbers of the second hunk.
        DiffCase{"LaterHunkCountsTheLinesBefore",
                 Numbered(12),
                 "l1\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10\nl11\nnew\nl12\n",
                 {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 12},
                 "--- x.ini\n+++ x.ini\n@@ -1,5 +1,4 @@\n l1\n-l2\n l3\n l4\n l5\n"
                 "@@ -9,4 +8,5 @@\n l9\n l10\n l11\n+new\n l12\n"},
        // The line that moved shows as removed and added; the longest run of
        // lines in their order stays.
        DiffCase{"MovedLine",
                 "[General]\n; the switch\n[Weapons]\nENABLED=0\nList=\nW\n",
                 "[General]\nENABLED=0\n; the switch\n[Weapons]\nList=\nW\n",
                 {1, 4, 2, 3, 5, 6},
                 "--- x.ini\n+++ x.ini\n@@ -1,6 +1,6 @@\n [General]\n+ENABLED=0\n ; the switch\n "
                 "[Weapons]\n-ENABLED=0\n List=\n W\n"},
        DiffCase{"LastLinesWithoutLineEndAlike",
                 "[weapons]\nList=\nW",
                 "[Weapons]\nList=\nW",
                 {1, 2, 3},
                 "--- x.ini\n+++ x.ini\n@@ -1,3 +1,3 @@\n-[weapons]\n+[Weapons]\n List=\n "
                 "W\n\\ No newline at end of file\n"},
        // A line that comes to stand last loses its line end: it is no copy.
        DiffCase{"LineThatComesToStandLast",
                 "[Weapons]\nList=\nW\nw",
                 "[Weapons]\nList=\nW",
                 {1, 2, 3},
                 "--- x.ini\n+++ x.ini\n@@ -1,4 +1,3 @@\n [Weapons]\n List=\n-W\n-w\n\\ No "
                 "newline at end of file\n+W\n\\ No newline at end of file\n"},
        DiffCase{"LastLineGainsALineEnd",
                 "a\nb",
                 "a\nb\n",
                 {1, 2},
                 "--- x.ini\n+++ x.ini\n@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of "
                 "file\n+b\n"},
        DiffCase{
            "FromNothing", "", "a\nb\n", {0, 0}, "--- x.ini\n+++ x.ini\n@@ -0,0 +1,2 @@\n+a\n+b\n"},
        DiffCase{
            "OneLineEachSide", "a\n", "b\n", {0}, "--- x.ini\n+++ x.ini\n@@ -1 +1 @@\n-a\n+b\n"},
        // An origin is a hint: one that names a line of other bytes, or no
        // line, keeps nothing, and without origins every line is replaced.
        DiffCase{"WrongOriginsKeepNothing",
                 "a\nb\nc\n",
                 "a\nx\nc\n",
                 {2, 9, 3},
                 "--- x.ini\n+++ x.ini\n@@ -1,3 +1,3 @@\n-a\n-b\n+a\n+x\n c\n"},
        DiffCase{"NoOrigins",
                 "a\nb\n",
                 "a\nc\n",
                 {},
                 "--- x.ini\n+++ x.ini\n@@ -1,2 +1,2 @@\n-a\n-b\n+a\n+c\n"},
        // A byte order mark belongs to the first line.
        DiffCase{"ByteOrderMarkDropped",
                 "\xEF\xBB\xBF[Weapons]\nList=\n",
                 "[Weapons]\nList=\n",
                 {1, 2},
                 "--- x.ini\n+++ x.ini\n@@ -1,2 +1,2 @@\n-\xEF\xBB\xBF[Weapons]\n+[Weapons]\n "
                 "List=\n"}),
    testing_support::CaseName());

}  // namespace

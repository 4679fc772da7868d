// The dry run's summary: each fix worded as one it would make.
#include "ostrelle/fix/dry_run.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ostrelle/fix/fix.h"

namespace {

// Each kind of fix --fix makes, worded as one the dry run would make: a verb
// that --fix put in the past, or the rewrite of a line, "before -> after".
TEST(DryRunSummary, WordsEveryFixAsOneItWouldMake) {
    // Between them these six inputs must set off exactly the eleven codes compared at the end, so
    // a kind of fix that none of them triggers, or a new code, fails the test.
    const char* const files[] = {
        "\xEF\xBB\xBF[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n",
        "\xEF\xBB\xBF\xEF\xBB\xBF[General]\nENABLED=0\n",
        "\xEF\xBB\xBF"
        "ENABLED=0 ; off for now\r\n[weapons] ; my guns\r\nlist= WEAPON_REPEATER_CARBINE ; the "
        "carbine\r\nWEAPON_RIFLE_BOLTACTION\r\nweapon_repeater_carbine\r\n",
        "[Weapons]\nList\nWEAPON_RIFLE_VARMINT\n",
        "[General]\n[Weapons]\nENABLED=0\nList=\nWEAPON_RIFLE_VARMINT\n",
        "ENABLED=0\n",
    };
    // Every fix line is indented, gives "line N", then either a "would move/remove/put" verb or a
    // "would change" rewrite whose result is [Weapons] or List=.
    const std::regex wording(
        "  line [0-9]+ +(would (move|remove|put) .*|would change .* -> (\\[Weapons\\]|List=))");
    std::set<std::string> codes;
    for (const char* file : files) {
        ostrelle::tool::DryRun dryRun;
        dryRun.outcome.made = ostrelle::tool::FixBytes(file).made;
        std::istringstream summary(ostrelle::tool::FormatDryRun(dryRun));
        std::string line;
        // The first line is the heading, so it is skipped before fix lines are matched one for
        // one, in the order of outcome.made.
        std::getline(summary, line);
        for (const ostrelle::tool::AppliedFix& made : dryRun.outcome.made) {
            codes.insert(std::string(ostrelle::tool::CodeName(made.code)));
            std::getline(summary, line);
            EXPECT_TRUE(std::regex_match(line, wording)) << line;
        }
    }
    EXPECT_EQ(codes, (std::set<std::string>{
                         "blank-after-equals", "bom-hides-header", "double-bom", "duplicate-name",
                         "header-remark", "key-spelling", "list-without-equals", "remark-in-name",
                         "section-spelling", "switch-misplaced", "switch-not-zero"}));
}

// With settled false, one more line follows the fixes; then a blank line and the diff, appended
// unchanged after the summary.
TEST(DryRunSummary, SaysWhenTheFixesWouldNotSettle) {
    ostrelle::tool::DryRun dryRun;
    dryRun.outcome.made = {
        {3, ostrelle::tool::FindingCode::SectionSpelling, "[weapons] -> [Weapons]"}};
    dryRun.outcome.settled = false;
    dryRun.diff = "--- x\n+++ x\n";
    EXPECT_EQ(ostrelle::tool::FormatDryRun(dryRun),
              "dry run:  --fix would fix 1 slip, at their lines in the file; nothing was "
              "written\n"
              "  line 3    would change [weapons] -> [Weapons]\n"
              "  (it would stop after 10 rounds of fixes with more still to make)\n"
              "\n"
              "--- x\n+++ x\n");
}

}  // namespace

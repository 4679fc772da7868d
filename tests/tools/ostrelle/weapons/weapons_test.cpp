// The weapon catalogue built into the tool, and what `ostrelle check` makes
// of the names in it and near it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "ostrelle/check/check.h"
#include "ostrelle/common/text.h"
#include "ostrelle/weapons/weapon_catalogue.h"
#include "sim/joaat.h"
#include "support/build_paths.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/finding_codes.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::CatalogueWeapon;
using ostrelle::tool::CheckBytes;
using ostrelle::tool::CheckReport;
using ostrelle::tool::Finding;
using ostrelle::tool::FindWeapon;
using ostrelle::tool::HashSource;
using ostrelle::tool::WeaponAction;
using ostrelle::tool::WeaponCatalogue;
using testing_support::PrintTo;
using testing_support::ReadBytes;
using tool_testing::CodeNames;

// Keeps catalogue order and returns pointers into the catalogue rows, not copies, so a caller can
// print each weapon's name and label straight from the row.
std::vector<const CatalogueWeapon*> Weapons(WeaponAction action) {
    std::vector<const CatalogueWeapon*> weapons;
    for (const CatalogueWeapon& weapon : WeaponCatalogue()) {
        if (weapon.action == action) {
            weapons.push_back(&weapon);
        }
    }
    return weapons;
}

// Lowers ASCII A to Z only, as 'A' (65) + 32 gives 'a' (97); every other byte passes through
// unchanged, UTF-8 included, and the result does not depend on the locale as std::tolower's does.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return lower;
}

CheckReport CheckList(const std::vector<std::string>& names) {
    std::string text = "[Weapons]\nList=\n";
    for (const std::string& name : names) {
        text += name + '\n';
    }
    // Checks bytes held in memory under a made-up file name, so no test here touches the disk
    // except those that read the shipped files.
    return CheckBytes("Ostrelle.ini", text);
}

// The whole data file made it into the tool.
TEST(WeaponCatalogue, HoldsEveryRowOfTheDataFile) {
    // The row count and the count of rows with a published hash pin the table, so a dropped or
    // doubled row fails here; the update number is the one an unknown-weapon message quotes.
    EXPECT_EQ(WeaponCatalogue().size(), 132u);
    EXPECT_EQ(std::count_if(
                  WeaponCatalogue().begin(), WeaponCatalogue().end(),
                  [](const CatalogueWeapon& w) { return w.hashSource == HashSource::Published; }),
              115);
    EXPECT_EQ(ostrelle::tool::CatalogueUpdate(), "1355");
    // Pinning the last row catches a table cut short at its end, which a count alone could miss if
    // rows were also added elsewhere.
    const CatalogueWeapon& last = WeaponCatalogue().back();
    EXPECT_EQ(last.name, "WEAPON_UNARMED");
    EXPECT_EQ(last.group, "unarmed");
    EXPECT_EQ(last.hash, 0xA2719263u);
    EXPECT_EQ(last.label, "Unarmed");
}

// The hashes published with the game's data, independently of any code here,
// are what the simulated game's name hash gives for the names.
TEST(WeaponCatalogue, PublishedHashesAreTheSimulatedGamesNameHash) {
    // Only rows marked Published are held to the name hash; rows with another hash source are left
    // out of this loop.
    for (const CatalogueWeapon& weapon : WeaponCatalogue()) {
        if (weapon.hashSource == HashSource::Published) {
            EXPECT_EQ(sim::Joaat(weapon.name), weapon.hash) << weapon.name;
        }
    }
}

TEST(WeaponCatalogue, FindsANameInAnyCaseAndNothingElse) {
    // The match ignores case but nothing else: a trailing blank, a missing WEAPON_ prefix, the
    // label, or an empty string finds no row.
    const CatalogueWeapon* henry = FindWeapon("WEAPON_REPEATER_HENRY");
    ASSERT_NE(henry, nullptr);
    EXPECT_EQ(henry->label, "Litchfield Repeater");
    EXPECT_EQ(henry->action, WeaponAction::ByHand);
    // Comparing pointers shows that both spellings find the very same row, not merely an equal
    // one.
    EXPECT_EQ(FindWeapon("weapon_Repeater_henry"), henry);
    EXPECT_EQ(FindWeapon("WEAPON_REPEATER_HENRY "), nullptr);
    EXPECT_EQ(FindWeapon("REPEATER_HENRY"), nullptr);
    EXPECT_EQ(FindWeapon("Litchfield Repeater"), nullptr);
    EXPECT_EQ(FindWeapon(""), nullptr);
}

struct Distance {
    // The case name that CaseName() shows in the test's name; a and b are the two words, and limit
    // is the distance past which the exact count no longer matters.
    const char* name;
    const char* a;
    const char* b;
    std::size_t limit;
    std::size_t expected;
};

class EditDistances : public testing::TestWithParam<Distance> {};

TEST_P(EditDistances, CountATranspositionAsOneEdit) {
    const Distance& d = GetParam();
    // Each pair is also checked in the other order, since the distance between two words must not
    // depend on which comes first.
    EXPECT_EQ(ostrelle::tool::EditDistance(d.a, d.b, d.limit), d.expected);
    EXPECT_EQ(ostrelle::tool::EditDistance(d.b, d.a, d.limit), d.expected);
}

// Past the limit the result is limit + 1: WEAPON_BOX to WEAPON_BAG is two edits with limit 1,
// giving 2, and ABCDEFGH to IJKLMNOP is eight edits with limit 2, giving 3; case is ignored, so
// weapon_bow and WEAPON_BOW give 0.
INSTANTIATE_TEST_SUITE_P(
    Table, EditDistances,
    testing::Values(Distance{"Same", "WEAPON_BOW", "WEAPON_BOW", 2, 0},
                    Distance{"CaseIgnored", "weapon_bow", "WEAPON_BOW", 2, 0},
                    Distance{"OneMissing", "WEAPON_BO", "WEAPON_BOW", 2, 1},
                    Distance{"OneWrong", "WEAPON_BOX", "WEAPON_BOW", 2, 1},
                    Distance{"Transposition", "WEAPON_BWO", "WEAPON_BOW", 2, 1},
                    Distance{"TranspositionAndMore", "WAEPON_BWO", "WEAPON_BOW", 2, 2},
                    Distance{"PastTheLimit", "WEAPON_BOX", "WEAPON_BAG", 1, 2},
                    Distance{"LengthsApart", "WEAPON_B", "WEAPON_BOWS", 2, 3},
                    Distance{"Empty", "", "AB", 2, 2}, Distance{"BothEmpty", "", "", 0, 0},
                    Distance{"NothingAlike", "ABCDEFGH", "IJKLMNOP", 2, 3}),
    testing_support::CaseName());

// The full table of optimal string alignment, without shortcuts.
std::size_t FullEditDistance(std::string_view a, std::string_view b) {
    // d[i][j] holds the distance between the first i bytes of a and the first j of b, so the
    // answer sits in the last cell; bytes are compared exactly, case included.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        // Turning i bytes into an empty word takes i deletions, and the loop below fills row 0 the
        // same way with insertions.
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The three choices are a deletion, an insertion, and a substitution that costs
            // nothing when the two bytes already match.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // Two neighbouring bytes swapped count as one edit from the cell two back on both
            // words: for AB against BA, d[2][2] is d[0][0] + 1 = 1 rather than the 2 that two
            // substitutions would cost.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// The shortcuts (common ends left out, cells far from the diagonal skipped,
// an early end past the limit) change no result, on short words of few
// letters, where transpositions and repeats are frequent.
TEST(EditDistance, AgreesWithTheFullTable) {
    // The fixed seed makes every run draw the same 20000 pairs, so a failure repeats with the
    // words it prints; three letters and lengths from 0 to 9 make empty words, repeats and swaps
    // common.
    std::mt19937 random(1355);
    std::uniform_int_distribution<int> letter(0, 2);
    std::uniform_int_distribution<int> length(0, 9);
    std::uniform_int_distribution<int> limits(0, 4);
    const auto word = [&] {
        std::string text;
        for (int i = length(random); i > 0; --i) {
            text += static_cast<char>('A' + letter(random));
        }
        return text;
    };
    for (int pair = 0; pair < 20000; ++pair) {
        const std::string a = word();
        const std::string b = word();
        const auto limit = static_cast<std::size_t>(limits(random));
        // The expected value is capped at limit + 1, the value the table above shows EditDistance
        // returning once the count passes the limit.
        EXPECT_EQ(ostrelle::tool::EditDistance(a, b, limit),
                  std::min(FullEditDistance(a, b), limit + 1))
            << a << " " << b << " limit " << limit;
    }
}

TEST(MaxEdits, TwoAtMostAndOnePerFourCharacters) {
    // One edit per four characters, rounded down and capped at two: 3 gives 0, 4 and 7 give 1, 8
    // gives 2, and 23 would give 5 but is held to 2.
    EXPECT_EQ(ostrelle::tool::MaxEditsFor("BOW"), 0u);
    EXPECT_EQ(ostrelle::tool::MaxEditsFor("BOWS"), 1u);
    EXPECT_EQ(ostrelle::tool::MaxEditsFor("BOWSTRI"), 1u);
    EXPECT_EQ(ostrelle::tool::MaxEditsFor("BOWSTRIN"), 2u);
    EXPECT_EQ(ostrelle::tool::MaxEditsFor("WEAPON_REPEATER_CARBINE"), 2u);
}

// One listed name, and every finding the check must give for it: the codes
// in order, and the names an unknown-weapon finding suggests.
struct NameCase {
    // The case name for the test's name; written is the text put on the list line, exactly as the
    // player would type it.
    const char* name;
    const char* written;
    // The finding codes in the order the report gives them; an empty vector means the name must
    // check clean.
    std::vector<std::string> codes;
    std::vector<std::string> suggestions;
};

class ListedNames : public testing::TestWithParam<NameCase> {};

TEST_P(ListedNames, GiveThisFindingAndSuggestion) {
    const NameCase& row = GetParam();
    const CheckReport report = CheckList({row.written});
    // Asserts so that a wrong set of findings stops the case before the per-finding checks run
    // against findings that should not exist.
    ASSERT_EQ(CodeNames(report.findings), row.codes);
    for (const Finding& finding : report.findings) {
        EXPECT_EQ(finding.line, 3u);
        // A message may name the written text in either of two forms: quoted, or as its display
        // form followed by " (".
        const bool quotes =
            finding.message.find(ostrelle::tool::Quoted(row.written)) != std::string::npos ||
            finding.message.find(ostrelle::tool::DisplayName(row.written) + " (") !=
                std::string::npos;
        EXPECT_TRUE(quotes) << finding.message;
        // Only an unknown-weapon finding may carry suggestions; every other code must leave the
        // optional empty, not filled with an empty vector.
        if (ostrelle::tool::CodeName(finding.code) != "unknown-weapon") {
            EXPECT_FALSE(finding.suggestions.has_value()) << ostrelle::tool::CodeName(finding.code);
            continue;
        }
        // An unknown-weapon finding always carries the optional, even when no name is close and
        // the vector inside is empty.
        ASSERT_TRUE(finding.suggestions.has_value());
        EXPECT_EQ(*finding.suggestions, row.suggestions);
        for (const std::string& name : row.suggestions) {
            EXPECT_NE(finding.fix.find(name), std::string::npos) << finding.fix;
            EXPECT_NE(finding.message.find(name), std::string::npos) << finding.message;
        }
        // With nothing close to suggest, the message names the catalogue's update and the fix
        // points to the command that lists the weapons.
        if (row.suggestions.empty()) {
            EXPECT_NE(finding.message.find("as of update 1355"), std::string::npos);
            EXPECT_NE(finding.fix.find("ostrelle weapons"), std::string::npos);
        }
    }
}

// ThreeEditsAway gets no suggestion because three edits is past the cap of two that MaxEditsFor
// gives a long name; BOWW is one edit from BOW and is suggested, while BOWWW is two edits away and
// is not.
INSTANTIATE_TEST_SUITE_P(
    Table, ListedNames,
    testing::Values(
        NameCase{"ByHand", "WEAPON_SHOTGUN_REPEATING", {}, {}},
        NameCase{"ByHandInLowerCase", "weapon_shotgun_repeating", {"name-case"}, {}},
        NameCase{"Typo", "WEAPON_REPEATR_CARBINE", {"unknown-weapon"}, {"WEAPON_REPEATER_CARBINE"}},
        NameCase{"TypoInLowerCase",
                 "weapon_repeatr_carbine",
                 {"unknown-weapon"},
                 {"WEAPON_REPEATER_CARBINE"}},
        NameCase{"Transposition",
                 "WEAPON_REPAETER_CARBINE",
                 {"unknown-weapon"},
                 {"WEAPON_REPEATER_CARBINE"}},
        // Two edits when a transposition counts as one, three when it counts as two.
        NameCase{"TranspositionAndTypo",
                 "WEAPON_REPAETER_CARBNE",
                 {"unknown-weapon"},
                 {"WEAPON_REPEATER_CARBINE"}},
        NameCase{"TwoEditsAway",
                 "WEAPON_REPEATER_CARBI",
                 {"unknown-weapon"},
                 {"WEAPON_REPEATER_CARBINE"}},
        NameCase{"ThreeEditsAway", "WEAPON_REPEATER_CARB", {"unknown-weapon"}, {}},
        NameCase{"TwoNamesEquallyNear",
                 "WEAPON_MELEE_KNIFE_BEAN",
                 {"unknown-weapon"},
                 {"WEAPON_MELEE_KNIFE_BEAR", "WEAPON_MELEE_KNIFE_SEAN"}},
        NameCase{"MissingPrefix", "REPEATER_HENRY", {"unknown-weapon"}, {"WEAPON_REPEATER_HENRY"}},
        NameCase{"MissingPrefixInLowerCase",
                 "repeater_henry",
                 {"unknown-weapon"},
                 {"WEAPON_REPEATER_HENRY"}},
        NameCase{
            "MissingPrefixAndTypo", "REPEATR_HENRY", {"unknown-weapon"}, {"WEAPON_REPEATER_HENRY"}},
        NameCase{"Label", "Litchfield Repeater", {"unknown-weapon"}, {"WEAPON_REPEATER_HENRY"}},
        NameCase{"LabelInAnyCaseWithoutBlanks",
                 "litchfieldREPEATER",
                 {"unknown-weapon"},
                 {"WEAPON_REPEATER_HENRY"}},
        NameCase{"LabelWithoutHyphen",
                 "Bolt Action Rifle",
                 {"unknown-weapon"},
                 {"WEAPON_RIFLE_BOLTACTION"}},
        NameCase{"LabelWithoutApostrophe",
                 "Calloways Revolver",
                 {"unknown-weapon"},
                 {"WEAPON_REVOLVER_SCHOFIELD_CALLOWAY"}},
        NameCase{"LabelWithTypographicApostrophe",
                 "Otis Miller\xE2\x80\x99s Revolver",
                 {"unknown-weapon"},
                 {"WEAPON_REVOLVER_SCHOFIELD_GOLDEN"}},
        // A label that is also one edit from the same name is suggested once.
        NameCase{"LabelOfAShortName", "Bow", {"unknown-weapon"}, {"WEAPON_BOW"}},
        NameCase{"ShortNameOneEditAway", "BOWW", {"unknown-weapon"}, {"WEAPON_BOW"}},
        NameCase{"ShortNameTwoEditsAway", "BOWWW", {"name-form", "unknown-weapon"}, {}},
        NameCase{"DoubleActionRevolver", "WEAPON_REVOLVER_DOUBLEACTION", {"fires-again"}, {}},
        NameCase{"SemiAutomaticPistol", "WEAPON_PISTOL_SEMIAUTO", {"fires-again"}, {}},
        NameCase{"DoubleBarrelledShotgun", "WEAPON_SHOTGUN_DOUBLEBARREL", {"fires-again"}, {}},
        // The game gives a revolver and its dual-wield copy one label.
        NameCase{"LabelOfTwoNames",
                 "Double-Action Revolver",
                 {"unknown-weapon"},
                 {"WEAPON_REVOLVER_DOUBLEACTION", "WEAPON_REVOLVER_DOUBLEACTION_DUALWIELD"}},
        NameCase{"LabelOutsideAscii",
                 "\xC3\x81guila Machete",
                 {"unknown-weapon"},
                 {"WEAPON_MELEE_MACHETE_COLLECTOR"}},
        NameCase{"Knife", "WEAPON_MELEE_KNIFE", {"not-a-firearm"}, {}},
        NameCase{"ThrownWeapon", "weapon_thrown_tomahawk", {"name-case", "not-a-firearm"}, {}},
        NameCase{"FarName", "WEAPON_LONGBOW_FLAMING", {"unknown-weapon"}, {}},
        NameCase{
            "FarWordsOnOneLine", "my favourite rifle", {"several-names", "unknown-weapon"}, {}},
        // The remark is what to fix first; what is left may then be checked.
        NameCase{"RemarkAfterAClose", "WEAPON_BOW ;", {"remark-in-name"}, {}}),
    testing_support::CaseName());

// No false alarms: a file of every weapon the module helps with says nothing.
TEST(ListedNames, EveryByHandWeaponChecksClean) {
    // Every ByHand weapon, variants included, goes into one file, so a false alarm on any one of
    // them, or one raised by two names together, shows up here.
    std::vector<std::string> names;
    for (const CatalogueWeapon* weapon : Weapons(WeaponAction::ByHand)) {
        names.emplace_back(weapon->name);
    }
    // Guards against the filter finding few or no weapons, which would let an almost empty file
    // pass for clean.
    ASSERT_GT(names.size(), 30u);
    const CheckReport report = CheckList(names);
    // Each listed name must reach the report as a weapon, not be dropped while giving no finding.
    EXPECT_EQ(report.weapons.size(), names.size());
    EXPECT_EQ(CodeNames(report.findings), std::vector<std::string>{});
    EXPECT_EQ(report.ExitStatus(), 0);
}

// The game's name hash ignores case: a known name in lower case gets the
// same findings as in upper case, and a note about case before them.
TEST(ListedNames, AKnownNameInLowerCaseGetsAtMostANoteMore) {
    // Every catalogue row, whatever its action, is checked twice: once as written and once in
    // lower case.
    for (const CatalogueWeapon& weapon : WeaponCatalogue()) {
        const CheckReport upper = CheckList({std::string(weapon.name)});
        const CheckReport lower = CheckList({Lower(weapon.name)});
        std::vector<std::string> expected = CodeNames(upper.findings);
        // The lower-case file must give the upper-case codes with name-case placed first.
        expected.insert(expected.begin(), "name-case");
        EXPECT_EQ(CodeNames(lower.findings), expected) << weapon.name;
        EXPECT_EQ(lower.ExitStatus(), upper.ExitStatus()) << weapon.name;
        // The name-case finding is a note, so it leaves the exit status unchanged, which the
        // exit-status check above depends on.
        EXPECT_EQ(lower.findings.front().severity, ostrelle::tool::Severity::Note);
    }
}

// A weapon of the catalogue named after another one, with a word added: a
// character's copy (_JOHN), a dual-wield copy, or a rare one (_EXOTIC).
bool IsVariant(const CatalogueWeapon& weapon) {
    // A name cannot count as its own variant, since it would need its own name plus "_" as a
    // prefix; WEAPON_REVOLVER_DOUBLEACTION_DUALWIELD is a variant because it starts with
    // WEAPON_REVOLVER_DOUBLEACTION_.
    return std::any_of(WeaponCatalogue().begin(), WeaponCatalogue().end(),
                       [&](const CatalogueWeapon& other) {
                           return weapon.name.starts_with(std::string(other.name) + "_");
                       });
}

// The file that ships with the module lists every weapon it helps with that
// is not a variant of another, and only weapons it helps with; the guide's
// table names the same weapons.
TEST(SampleIni, ListsTheByHandWeaponsPlayersKnow) {
    // Reads the sample shipped in the source tree through the real file system, so the test checks
    // the file players get.
    const CheckReport report = ostrelle::tool::CheckConfiguration(
                                   ostrelle::tool::SystemFileAccess(),
                                   fs::path(testing_support::kSourceDir) / "data/Ostrelle.ini")
                                   .Value();
    EXPECT_EQ(CodeNames(report.findings), std::vector<std::string>{});
    std::vector<std::string> listed;
    for (const ostrelle::tool::ListedWeapon& weapon : report.weapons) {
        const CatalogueWeapon* known = FindWeapon(weapon.name);
        ASSERT_NE(known, nullptr) << weapon.name;
        EXPECT_EQ(known->action, WeaponAction::ByHand) << weapon.name;
        // FindWeapon ignores case, so this exact comparison is what holds the sample to the
        // catalogue's spelling and case.
        EXPECT_EQ(weapon.name, known->name);
        listed.push_back(weapon.name);
    }
    // Together with the ByHand check above and the count below, this pins the sample: only ByHand
    // weapons, each non-variant among them, and 19 names in all.
    for (const CatalogueWeapon* weapon : Weapons(WeaponAction::ByHand)) {
        if (!IsVariant(*weapon)) {
            EXPECT_NE(std::find(listed.begin(), listed.end(), weapon->name), listed.end())
                << weapon->name << " (" << weapon->label << ") is not in the sample";
        }
    }
    EXPECT_EQ(listed.size(), 19u);
}

// The player's guide has a table of the weapons the sample lists: the name
// and the game's label of each, on one line.
TEST(PlayersGuide, TablesTheByHandWeaponsWithTheirLabels) {
    // Any line that holds WEAPON_ counts as a table row, so a row may carry other text around the
    // name and label.
    const std::string guide = ReadBytes(fs::path(testing_support::kSourceDir) / "docs/PLAYERS.md");
    std::istringstream lines(guide);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("WEAPON_") != std::string::npos) {
            rows.push_back(line);
        }
    }
    const CheckReport sample = ostrelle::tool::CheckConfiguration(
                                   ostrelle::tool::SystemFileAccess(),
                                   fs::path(testing_support::kSourceDir) / "data/Ostrelle.ini")
                                   .Value();
    ASSERT_FALSE(sample.weapons.empty());
    for (const ostrelle::tool::ListedWeapon& listed : sample.weapons) {
        const CatalogueWeapon* weapon = FindWeapon(listed.name);
        ASSERT_NE(weapon, nullptr) << listed.name;
        ASSERT_FALSE(weapon->label.empty()) << listed.name;
        // The blank after the name keeps a row for a longer name, such as a variant with a suffix,
        // from counting as the row for the shorter one.
        const bool found = std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
            return row.find(std::string(weapon->name) + " ") != std::string::npos &&
                   row.find(weapon->label) != std::string::npos;
        });
        EXPECT_TRUE(found) << weapon->name << " " << weapon->label;
    }
}

}  // namespace

/*
 * Tests the scenario parser one line or small script at a time. Most cases go through Only, which
 * parses the text, expects exactly one step and returns that step's action, so each test can take
 * the variant it expects with std::get and check its fields. Other cases look at a step's source
 * line, counted from 1, to show what the parser skips. The two table suites check key names and
 * codes, and the exact line, column and message of each error, and name each case from its table's
 * name field.
 */
#include "ostrelle/sim/scenario.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ostrelle::tool::Action;
using ostrelle::tool::GameSwitch;
using ostrelle::tool::HoldWeapon;
using ostrelle::tool::KeyAction;
using ostrelle::tool::KeyMessage;
using ostrelle::tool::ParseScenario;
using ostrelle::tool::RemoveIni;
using ostrelle::tool::RunFrames;
using ostrelle::tool::Scenario;
using ostrelle::tool::ScenarioError;
using ostrelle::tool::SetPedWeapon;
using ostrelle::tool::SetSwitch;
using ostrelle::tool::SetThreshold;
using ostrelle::tool::SetTrait;
using ostrelle::tool::WriteIni;
using testing_support::PrintTo;

// When the text yields no step, the failed EXPECT is already recorded, and a default Action is
// returned so the index stays in bounds.
Action Only(std::string_view text) {
    const Scenario scenario = ParseScenario(text).Value();
    EXPECT_EQ(scenario.steps.size(), 1u) << text;
    return scenario.steps.empty() ? Action{} : scenario.steps[0].action;
}

TEST(ScenarioParse, WeaponsSwitchesAndNumbers) {
    // The slot word picks the hand: right is slot 0, left is slot 1.
    auto hold = std::get<HoldWeapon>(Only("right WEAPON_RIFLE_BOLTACTION"));
    EXPECT_EQ(hold.slot, 0);
    EXPECT_EQ(hold.weapon, "WEAPON_RIFLE_BOLTACTION");

    // Leading blanks are allowed, a quoted name keeps its blanks and unescapes \", and text after
    // # is dropped.
    hold = std::get<HoldWeapon>(Only("  left \"WEAPON \\\"ODD\\\" NAME\"  # remark"));
    EXPECT_EQ(hold.slot, 1);
    EXPECT_EQ(hold.weapon, "WEAPON \"ODD\" NAME");

    EXPECT_EQ(std::get<SetPedWeapon>(Only("ped-weapon WEAPON_X")).weapon, "WEAPON_X");

    // Switch names and on/off are read in any case: "Attack ON" and "horse off" both parse.
    const auto set = std::get<SetSwitch>(Only("Attack ON"));
    EXPECT_EQ(set.which, GameSwitch::Attack);
    EXPECT_TRUE(set.on);
    EXPECT_FALSE(std::get<SetSwitch>(Only("horse off")).on);

    // The value is compared exactly as a float, and "nan" is taken as a number, not rejected.
    EXPECT_EQ(std::get<SetThreshold>(Only("threshold 1.83")).value, 1.83f);
    EXPECT_TRUE(std::isnan(std::get<SetThreshold>(Only("threshold nan")).value));

    // The test letter is lowered: B is stored as 'b'.
    const auto trait = std::get<SetTrait>(Only("trait WEAPON_X B on"));
    EXPECT_EQ(trait.weapon, "WEAPON_X");
    EXPECT_EQ(trait.test, 'b');
    EXPECT_TRUE(trait.on);
}

// One key line and the action and virtual-key code it must give; name only names the case.
struct KeyCase {
    const char* name;
    const char* line;
    KeyAction action;
    std::uint32_t code;
};

class ScenarioKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(ScenarioKeys, ByNameAndCode) {
    const auto key = std::get<KeyMessage>(Only(GetParam().line));
    EXPECT_EQ(key.action, GetParam().action);
    EXPECT_EQ(key.keyCode, GetParam().code);
}

// "end" and "0x23" both give 35, so a key name and a hexadecimal code reach the same code;
// "NumPad7" in mixed case gives 103, and a code past the key table, such as 300, is kept as
// written.
INSTANTIATE_TEST_SUITE_P(
    Table, ScenarioKeys,
    testing::Values(KeyCase{"PressByName", "press end", KeyAction::Press, 35},
                    KeyCase{"RepeatByNameInAnyCase", "repeat NumPad7", KeyAction::Repeat, 103},
                    KeyCase{"ReleaseByHexadecimalCode", "release 0x23", KeyAction::Release, 35},
                    KeyCase{"PressBeyondTheKeyTable", "press 300", KeyAction::Press, 300}),
    testing_support::CaseName());

// A bare frame is one frame with no label, and a quoted "12" is a label, not a count.
TEST(ScenarioParse, FramesCountAndLabel) {
    auto frames = std::get<RunFrames>(Only("frame"));
    EXPECT_EQ(frames.count, 1);
    EXPECT_EQ(frames.label, "");
    frames = std::get<RunFrames>(Only("frame 3 \"aim: the module arms\""));
    EXPECT_EQ(frames.count, 3);
    EXPECT_EQ(frames.label, "aim: the module arms");
    frames = std::get<RunFrames>(Only("frame \"12\""));
    EXPECT_EQ(frames.count, 1);
    EXPECT_EQ(frames.label, "12");
}

// The content of an ini block is kept byte for byte after the "|", and the
// block ends at the first line without one.
TEST(ScenarioParse, IniBlockKeepsItsLinesExactly) {
    // "bom crlf" sets both flags; blanks before the "|" are dropped while blanks after it stay,
    // the "\r" before the newline is not kept, and a lone "|" gives an empty line.
    const Scenario scenario = ParseScenario(
                                  "ini bom crlf\n"
                                  "|[Weapons]\r\n"
                                  "   |List= WEAPON_X  \n"
                                  "|\n"
                                  "remove-ini\n")
                                  .Value();
    ASSERT_EQ(scenario.steps.size(), 2u);
    const auto write = std::get<WriteIni>(scenario.steps[0].action);
    EXPECT_TRUE(write.byteOrderMark);
    EXPECT_TRUE(write.crlf);
    EXPECT_EQ(write.lines, (std::vector<std::string>{"[Weapons]", "List= WEAPON_X  ", ""}));
    EXPECT_TRUE(std::holds_alternative<RemoveIni>(scenario.steps[1].action));
    EXPECT_EQ(scenario.steps[1].line, 5);
}

TEST(ScenarioParse, RemarksAndBlankLinesAreSkipped) {
    const Scenario scenario = ParseScenario("# a remark\n\n   \t\nframe # one frame\n").Value();
    ASSERT_EQ(scenario.steps.size(), 1u);
    EXPECT_EQ(scenario.steps[0].line, 4);
}

// A scenario saved by an editor that puts a byte order mark first.
TEST(ScenarioParse, AByteOrderMarkIsSkipped) {
    const Scenario scenario = ParseScenario("\xEF\xBB\xBF# a remark\nframe\n").Value();
    ASSERT_EQ(scenario.steps.size(), 1u);
    EXPECT_EQ(scenario.steps[0].line, 2);
}

// Line and column are counted from 1 and point at the word the message names.
struct BadScenario {
    const char* name;
    const char* text;
    int line;
    int column;
    const char* message;
};

class ScenarioErrors : public testing::TestWithParam<BadScenario> {};

TEST_P(ScenarioErrors, NameLineAndColumn) {
    const BadScenario& bad = GetParam();
    const auto parsed = ParseScenario(bad.text);
    // ASSERT stops here when the text parsed, so Failure() is only read from a failed parse.
    ASSERT_FALSE(parsed.HasValue()) << "parsed: " << bad.text;
    const ScenarioError& error = parsed.Failure();
    EXPECT_EQ(error.line, bad.line) << bad.text;
    EXPECT_EQ(error.column, bad.column) << bad.text;
    EXPECT_STREQ(error.message.c_str(), bad.message) << bad.text;
}

// Each column lands on the offending text: in "  arming yes" the two blanks and "arming " fill
// columns 1 to 9, so yes is at 10; an unterminated string points at its opening quote, column 7.
INSTANTIATE_TEST_SUITE_P(
    Table, ScenarioErrors,
    testing::Values(
        BadScenario{"UnknownCommand", "jump", 1, 1, "unknown command `jump`"},
        BadScenario{"SwitchNeedsOnOrOff", "right W\n\n  arming yes", 3, 10,
                    "expected on or off, found `yes`"},
        BadScenario{"WeaponNameMissing", "right", 1, 6, "`right` needs a weapon name"},
        BadScenario{"ExtraWord", "aim on off", 1, 8, "unexpected `off` after `aim`"},
        BadScenario{"UnterminatedString", "right \"WEAPON_X", 1, 7, "unterminated string"},
        BadScenario{"TextAfterTheClosingQuote", "right \"W\"X", 1, 10,
                    "expected a blank after the closing quote"},
        BadScenario{"NotANumber", "threshold fast", 1, 11, "expected a number, found `fast`"},
        BadScenario{"UnknownTraitTest", "trait W c on", 1, 9,
                    "expected the test a or b, found `c`"},
        BadScenario{"UnknownKey", "press home", 1, 7,
                    "unknown key `home`: use end, numpad7 or a virtual-key code"},
        BadScenario{"UnknownIniOption", "ini utf16", 1, 5,
                    "unknown `ini` option `utf16`: use bom or crlf"},
        BadScenario{"ZeroFrames", "frame 0", 1, 7,
                    "expected a frame count from 1 to 100000 or a quoted label, found `0`"},
        BadScenario{"LabelWithoutQuotes", "frame aim", 1, 7,
                    "expected a frame count from 1 to 100000 or a quoted label, found `aim`"},
        BadScenario{"ExtraWordAfterTheLabel", "frame 2 \"a\" b", 1, 13,
                    "unexpected `b` after `frame`"},
        BadScenario{"BarLineWithoutIni", "frame\n|[Weapons]", 2, 1,
                    "a `|` line belongs right under `ini` or another `|` line"},
        BadScenario{"BarLineAfterABlankLine", "ini\n|a\n\n|b", 4, 1,
                    "a `|` line belongs right under `ini` or another `|` line"}),
    testing_support::CaseName());

}  // namespace

// The weapon list and switch edited as ticked: the module's own loader reads
// the result as the ticks say, and every other byte stays.
#include "ostrelle/setup/weapon_edit.h"

#include <gtest/gtest.h>

#include "config/configuration.h"
#include "ostrelle/check/check_reading.h"
#include "platform/memory_error_output.h"
#include "platform/memory_file_system.h"
#include "support/case_names.h"

namespace {

using ostrelle::tool::EditedText;
using ostrelle::tool::EditWeaponSettings;
using ostrelle::tool::ListAfterEdit;
using ostrelle::tool::ReadListNames;
using ostrelle::tool::Result;
using ostrelle::tool::Switch;
using ostrelle::tool::WeaponChoice;
using testing_support::PrintTo;
using namespace std::string_literals;

// What a load of the module makes of the bytes.
ostrelle::Configuration LoadedFrom(const std::string& bytes) {
    // Puts the bytes where the module's configuration reader looks and reads them; the errors it
    // reports are collected and not checked.
    ostrelle::MemoryFileSystem files;
    files.Put(ostrelle::kConfigurationFile, bytes);
    ostrelle::MemoryErrorOutput errors;
    return ostrelle::ReadConfiguration(files, errors);
}

// A player's file with a byte order mark, CR LF ends, a comment inside the list, a lower-case name
// and a name the game does not know, all of which edits must keep.
constexpr char kPlayersFile[] =
    "\xEF\xBB\xBF; my settings\r\n"
    "[General]\r\n"
    "ENABLED = 1\r\n"
    "Volume=3\r\n"
    "\r\n"
    "[Weapons]\r\n"
    "List=\r\n"
    "WEAPON_REPEATER_CARBINE\r\n"
    "; the rifles\r\n"
    "weapon_rifle_boltaction\r\n"
    "WEAPON_MY_OWN_GUN\r\n"
    "\r\n"
    "[Other]\r\n"
    "key=value\r\n";

// One edit: the file before, the ticked names, the switch and the exact bytes expected after.
struct EditCase {
    const char* name;
    std::string before;
    std::vector<std::string> ticked;
    Switch enabled;
    std::string after;
};

class WeaponEdit : public testing::TestWithParam<EditCase> {};

// The expected bytes, and the module's own loader reading them as ticked.
TEST_P(WeaponEdit, ChangesOnlyTheListAndTheSwitch) {
    const EditCase& c = GetParam();
    // The choice is the ticked names and the switch.
    const Result<EditedText> edited = EditWeaponSettings(c.before, {c.ticked, c.enabled});
    ASSERT_TRUE(edited.HasValue()) << edited.Failure().message;
    EXPECT_EQ(edited.Value().bytes, c.after);
    const ostrelle::Configuration loaded = LoadedFrom(edited.Value().bytes);
    // The module must read the edited file as the tool predicts from the names it read before the
    // edit, not just as the expected bytes say.
    EXPECT_EQ(loaded.weaponNames, ListAfterEdit(ReadListNames(c.before), {c.ticked, c.enabled}));
    EXPECT_EQ(loaded.enabled, c.enabled == Switch::On);
}

// Unticking drops only that name's line, and every copy of it; a new name goes after the list's
// last name, or straight after "List=" when the list is empty; the switch keeps its spacing and
// case; missing sections are added at the end, separated by a blank line, with the file's own line
// end, or CR LF when the file has none; a name written after "List=" is cut from that line.
const EditCase kEditCases[] = {
    {"NothingChanged",
     kPlayersFile,
     {"WEAPON_REPEATER_CARBINE", "weapon_rifle_boltaction", "WEAPON_MY_OWN_GUN"},
     Switch::On,
     kPlayersFile},
    {"UntickOneKeepsBomCrLfCommentsAndUnknownLines",
     kPlayersFile,
     {"WEAPON_REPEATER_CARBINE", "WEAPON_MY_OWN_GUN"},
     Switch::On,
     "\xEF\xBB\xBF; my settings\r\n[General]\r\nENABLED = 1\r\nVolume=3\r\n\r\n[Weapons]\r\n"
     "List=\r\nWEAPON_REPEATER_CARBINE\r\n; the rifles\r\nWEAPON_MY_OWN_GUN\r\n\r\n"
     "[Other]\r\nkey=value\r\n"},
    {"TickAddsAfterTheLastName",
     kPlayersFile,
     {"WEAPON_REPEATER_CARBINE", "weapon_rifle_boltaction", "WEAPON_MY_OWN_GUN",
      "WEAPON_REVOLVER_LEMAT"},
     Switch::On,
     "\xEF\xBB\xBF; my settings\r\n[General]\r\nENABLED = 1\r\nVolume=3\r\n\r\n[Weapons]\r\n"
     "List=\r\nWEAPON_REPEATER_CARBINE\r\n; the rifles\r\nweapon_rifle_boltaction\r\n"
     "WEAPON_MY_OWN_GUN\r\nWEAPON_REVOLVER_LEMAT\r\n\r\n[Other]\r\nkey=value\r\n"},
    {"SwitchOffKeepsTheBlanksAroundIt",
     kPlayersFile,
     {"WEAPON_REPEATER_CARBINE", "weapon_rifle_boltaction", "WEAPON_MY_OWN_GUN"},
     Switch::Off,
     "\xEF\xBB\xBF; my settings\r\n[General]\r\nENABLED = 0\r\nVolume=3\r\n\r\n[Weapons]\r\n"
     "List=\r\nWEAPON_REPEATER_CARBINE\r\n; the rifles\r\nweapon_rifle_boltaction\r\n"
     "WEAPON_MY_OWN_GUN\r\n\r\n[Other]\r\nkey=value\r\n"},
    {"SwitchOnWritesOne",
     "[general]\nenabled=0\n[Weapons]\nList=\n",
     {},
     Switch::On,
     "[general]\nenabled=1\n[Weapons]\nList=\n"},
    {"SwitchWithEmptyValue", "[General]\nENABLED=\n", {}, Switch::Off, "[General]\nENABLED=0\n"},
    // The document reader drops the CR: the line keeps its key as written.
    {"SwitchLineWithAStrayCarriageReturn",
     "[General]\nENA\rBLED=1\n",
     {},
     Switch::Off,
     "[General]\nENA\rBLED=0\n"},
    {"NoSwitchGoesUnderGeneral",
     "[General]\nVolume=3\n[Weapons]\nList=\nWEAPON_A\n",
     {"WEAPON_A"},
     Switch::Off,
     "[General]\nENABLED=0\nVolume=3\n[Weapons]\nList=\nWEAPON_A\n"},
    {"NameOnTheListLineIsCut",
     "[Weapons]\nList=WEAPON_A\nWEAPON_B\n",
     {"WEAPON_B"},
     Switch::On,
     "[Weapons]\nList=\nWEAPON_B\n"},
    {"AddedAfterTheListLine",
     "[Weapons]\n  List =\n; none yet\n[General]\n",
     {"WEAPON_A"},
     Switch::On,
     "[Weapons]\n  List =\nWEAPON_A\n; none yet\n[General]\n"},
    {"NoListNoSwitchAddsBothAtTheEnd",
     "; empty\n",
     {"WEAPON_A"},
     Switch::Off,
     "; empty\n\n[General]\nENABLED=0\n\n[Weapons]\nList=\nWEAPON_A\n"},
    {"NoFinalLineEnd",
     "[Weapons]\r\nList=\r\nWEAPON_A",
     {"WEAPON_A", "WEAPON_B"},
     Switch::On,
     "[Weapons]\r\nList=\r\nWEAPON_A\r\nWEAPON_B"},
    {"LastNameTakenOutWithoutFinalLineEnd",
     "[Weapons]\r\nList=\r\nWEAPON_A\r\nWEAPON_B",
     {"WEAPON_B"},
     Switch::On,
     "[Weapons]\r\nList=\r\nWEAPON_B"},
    {"EmptyFile", "", {"WEAPON_A"}, Switch::On, "[Weapons]\r\nList=\r\nWEAPON_A"},
    // The list reader does not skip the mark, so this list is never read:
    // a list the module reads is added.
    {"ListBehindByteOrderMark",
     "\xEF\xBB\xBF[Weapons]\nList=\nWEAPON_A\n",
     {"WEAPON_B"},
     Switch::On,
     "\xEF\xBB\xBF[Weapons]\nList=\nWEAPON_A\n\n[Weapons]\nList=\nWEAPON_B\n"},
    {"TwoListSectionsEachKeepTheirOwn",
     "[Weapons]\nList=\nWEAPON_A\nWEAPON_B\n[Other]\n[Weapons]\nList=\nWEAPON_C\n",
     {"WEAPON_A", "WEAPON_C", "WEAPON_D"},
     Switch::On,
     "[Weapons]\nList=\nWEAPON_A\n[Other]\n[Weapons]\nList=\nWEAPON_C\nWEAPON_D\n"},
    {"DuplicatesGoTogether",
     "[Weapons]\nList=\nWEAPON_A\nWEAPON_B\nWEAPON_A\n",
     {"WEAPON_B"},
     Switch::On,
     "[Weapons]\nList=\nWEAPON_B\n"},
    {"UntickEverything",
     kPlayersFile,
     {},
     Switch::On,
     "\xEF\xBB\xBF; my settings\r\n[General]\r\nENABLED = 1\r\nVolume=3\r\n\r\n[Weapons]\r\n"
     "List=\r\n; the rifles\r\n\r\n[Other]\r\nkey=value\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, WeaponEdit, testing::ValuesIn(kEditCases),
                         testing_support::CaseName());

// Files whose lines the readers read their own ways are left to the player,
// with the reason.
struct UneditableCase {
    // One refused file: its bytes and words its failure message must contain.
    const char* name;
    std::string bytes;
    const char* said;
};

class UneditableFile : public testing::TestWithParam<UneditableCase> {};

// Any edit of these bytes fails, whatever is ticked.
TEST_P(UneditableFile, IsRefusedWithTheReason) {
    const Result<EditedText> edited =
        EditWeaponSettings(GetParam().bytes, {{"WEAPON_A"}, Switch::On});
    ASSERT_FALSE(edited.HasValue());
    EXPECT_NE(edited.Failure().message.find(GetParam().said), std::string::npos)
        << edited.Failure().message;
}

// The UTF-16 bytes use the "s" suffix so that the string keeps its NUL bytes instead of stopping
// at the first one.
const UneditableCase kUneditableCases[] = {
    {"Utf16", "\xFF\xFE[\0W\0\n\0"s, "UTF-16"},
    {"CarriageReturnsAlone", "[Weapons]\rList=\r", "carriage return"},
    // The list reader's input ends at a Ctrl-Z: a list added after it is
    // never read.
    {"EndOfFileMarkBeforeTheEnd", "[General]\nVolume=3\n\x1A\n", "would not read"},
};

INSTANTIATE_TEST_SUITE_P(Cases, UneditableFile, testing::ValuesIn(kUneditableCases),
                         testing_support::CaseName());

// For each output line, origins gives the 1-based position of the input line it came from, or 0 if
// the edit added it.
TEST(WeaponEditOrigins, KeptLinesPointAtTheirOwn) {
    const Result<EditedText> edited = EditWeaponSettings("[Weapons]\nList=\nWEAPON_A\nWEAPON_B\n",
                                                         {{"WEAPON_B", "WEAPON_C"}, Switch::On});
    ASSERT_TRUE(edited.HasValue());
    EXPECT_EQ(edited.Value().bytes, "[Weapons]\nList=\nWEAPON_B\nWEAPON_C\n");
    EXPECT_EQ(edited.Value().origins, (std::vector<std::size_t>{1, 2, 4, 0}));
}

}  // namespace

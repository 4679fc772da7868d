// The weapons part of the players' window, on a game folder in memory: rows
// ticked from the file, saving through the safe writer, and another
// program's edit met instead of overwritten.
#include "ostrelle/setup/weapon_settings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ostrelle/check/check_reading.h"
#include "ostrelle/platform/memory_file_access.h"
#include "ostrelle/platform/memory_file_writer.h"
#include "support/case_names.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::FileKind;
using ostrelle::tool::kReadAgainInGame;
using ostrelle::tool::MemoryFileAccess;
using ostrelle::tool::MemoryFileWriter;
using ostrelle::tool::ReadListNames;
using ostrelle::tool::Saved;
using ostrelle::tool::SavePreview;
using ostrelle::tool::Source;
using ostrelle::tool::Switch;
using ostrelle::tool::Tick;
using ostrelle::tool::WeaponRow;
using ostrelle::tool::WeaponSettings;
using testing_support::PrintTo;

// The player's file in the game folder, which Save writes. Its backup and the temporary file are
// named by appending ".bak", ".bak1" and ".saving" to this path, as the tests below check.
// kPackageIni is the package's copy, read only when the game file is missing.
const fs::path kGameIni = "/game/Ostrelle.ini";
const fs::path kPackageIni = "/package/Ostrelle.ini";

// CRLF line endings, a comment line, one known name in lower case and one name the module does not
// know. The save tests check that each of these survives, and whole-file byte comparisons rely on
// the exact text.
constexpr char kGameFile[] =
    "; mine\r\n"
    "[General]\r\n"
    "ENABLED=1\r\n"
    "[Weapons]\r\n"
    "List=\r\n"
    "weapon_repeater_carbine\r\n"
    "WEAPON_MY_OWN_GUN\r\n";

// LF line endings, and it lists only WEAPON_RIFLE_BOLTACTION. That is why this name starts ticked
// when the model falls back to the package text.
constexpr char kPackageFile[] =
    "; the package's\n[General]\nENABLED=1\n[Weapons]\nList=\nWEAPON_RIFLE_BOLTACTION\n";

// Each test gets a fresh in-memory folder that holds the package file and an empty game folder; a
// test adds kGameIni itself when it needs one.
class SetupWeapons : public testing::Test {
  protected:
    SetupWeapons() {
        files_.AddFile(kPackageIni, kPackageFile);
        // The game folder exists even without Ostrelle.ini, so a test that starts from the package
        // text still has a folder to save into.
        files_.AddFolder(kGameIni.parent_path());
    }

    // The model reads the files when it is built. A file added after Open is seen only through
    // Save or ReloadKeepingChanges, as the meanwhile and reload tests rely on.
    WeaponSettings Open() { return WeaponSettings(files_, writer_, kGameIni, kPackageIni); }

    // Compares names exactly. Callers pass the upper-case name even when the file line is lower
    // case, and a name with no row records a non-fatal failure that names it.
    static std::size_t RowOf(const WeaponSettings& settings, std::string_view name) {
        const std::vector<WeaponRow>& rows = settings.Rows();
        const auto found = std::find_if(rows.begin(), rows.end(),
                                        [&](const WeaponRow& row) { return row.name == name; });
        EXPECT_NE(found, rows.end()) << name;
        return static_cast<std::size_t>(found - rows.begin());
    }

    static Tick TickOf(const WeaponSettings& settings, std::string_view name) {
        return settings.Rows()[RowOf(settings, name)].tick;
    }

    // A missing file yields "(none)", so an equality check prints a visible difference instead of
    // failing on an empty optional.
    std::string Bytes(const fs::path& file) { return files_.ReadWhole(file).value_or("(none)"); }

    // files_ must come before writer_: members are built in declaration order, and writer_ is
    // built on files_ so its writes land in the same in-memory folder.
    MemoryFileAccess files_;
    MemoryFileWriter writer_{files_};
};

TEST_F(SetupWeapons, RowsAreTickedAsTheModuleMatchesNames) {
    files_.AddFile(kGameIni, kGameFile);
    const WeaponSettings settings = Open();
    EXPECT_EQ(settings.From(), Source::File);
    EXPECT_EQ(settings.Enabled(), Switch::On);
    // The game's name hash ignores case.
    EXPECT_EQ(TickOf(settings, "WEAPON_REPEATER_CARBINE"), Tick::On);
    // The package file lists this name, but once the game file exists the package text plays no
    // part, so the row stays unticked.
    EXPECT_EQ(TickOf(settings, "WEAPON_RIFLE_BOLTACTION"), Tick::Off);
    const WeaponRow& carbine = settings.Rows()[RowOf(settings, "WEAPON_REPEATER_CARBINE")];
    EXPECT_FALSE(carbine.unknown);
    EXPECT_FALSE(carbine.label.empty());
    EXPECT_FALSE(carbine.group.empty());
    EXPECT_FALSE(carbine.ReadiesItself());
    // Which weapons ready themselves comes from the module's own table, not the file: the carbine
    // does not, the double-action revolver does.
    EXPECT_TRUE(settings.Rows()[RowOf(settings, "WEAPON_REVOLVER_DOUBLEACTION")].ReadiesItself());
    // The unknown name is a row of its own, last, ticked and kept.
    const WeaponRow& own = settings.Rows().back();
    EXPECT_EQ(own.name, "WEAPON_MY_OWN_GUN");
    EXPECT_TRUE(own.unknown);
    EXPECT_EQ(own.tick, Tick::On);
    // A model freshly read from a file differs from nothing and has nothing to report.
    EXPECT_FALSE(settings.Changed());
    EXPECT_TRUE(settings.Message().empty()) << settings.Message();
}

// name labels each instance; filter is the typed text; shown is whether the row should stay
// visible.
struct FilterCase {
    const char* name;
    const char* filter;
    bool shown;
};

class SetupWeaponFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(SetupWeaponFilter, MatchesLabelNameOrGroupInAnyCase) {
    // The row is built by hand, so the filter is checked without reading any file.
    const WeaponRow carbine{"Carbine Repeater",
                            "WEAPON_REPEATER_CARBINE",
                            "repeater",
                            ostrelle::tool::WeaponAction::ByHand,
                            false,
                            Tick::Off};
    EXPECT_EQ(ostrelle::tool::RowMatches(carbine, GetParam().filter), GetParam().shown);
}

// Each shown case matches a different field in a different case: "carbine rep" the label,
// "weapon_repeater_c" a prefix of the name, "REPEATER" the group. An empty filter keeps every row,
// and "lemat" appears in none of the three fields.
const FilterCase kFilterCases[] = {
    {"Empty", "", true},
    {"Label", "carbine rep", true},
    {"Name", "weapon_repeater_c", true},
    {"Group", "REPEATER", true},
    {"Elsewhere", "lemat", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SetupWeaponFilter, testing::ValuesIn(kFilterCases),
                         testing_support::CaseName());

// Changed compares the model with the file rather than counting edits. Undoing both edits clears
// it, the preview diff is empty, and Save writes nothing and makes no backup.
TEST_F(SetupWeapons, TickingBackAndForthIsNoChange) {
    files_.AddFile(kGameIni, kGameFile);
    WeaponSettings settings = Open();
    const std::size_t rifle = RowOf(settings, "WEAPON_RIFLE_BOLTACTION");
    settings.SetTick(rifle, Tick::On);
    settings.SetEnabled(Switch::Off);
    EXPECT_TRUE(settings.Changed());
    settings.SetTick(rifle, Tick::Off);
    settings.SetEnabled(Switch::On);
    EXPECT_FALSE(settings.Changed());
    ASSERT_TRUE(settings.Preview().HasValue());
    EXPECT_EQ(settings.Preview().Value().diff, "");
    EXPECT_EQ(settings.Save(), Saved::NothingChanged);
    EXPECT_EQ(Bytes(kGameIni), kGameFile);
    EXPECT_FALSE(files_.ReadWhole(kGameIni.string() + ".bak"));
}

TEST_F(SetupWeapons, PreviewShowsTheLinesAddedAndRemoved) {
    files_.AddFile(kGameIni, kGameFile);
    WeaponSettings settings = Open();
    settings.SetTick(RowOf(settings, "WEAPON_REPEATER_CARBINE"), Tick::Off);
    settings.SetTick(RowOf(settings, "WEAPON_RIFLE_BOLTACTION"), Tick::On);
    const auto preview = settings.Preview();
    ASSERT_TRUE(preview.HasValue()) << preview.Failure().message;
    EXPECT_EQ(preview.Value().added, 1U);
    EXPECT_EQ(preview.Value().removed, 1U);
    EXPECT_EQ(preview.Value().diff,
              "--- /game/Ostrelle.ini\n"
              "+++ /game/Ostrelle.ini\n"
              "@@ -3,5 +3,5 @@\n"
              " ENABLED=1\r\n"
              " [Weapons]\r\n"
              " List=\r\n"
              "-weapon_repeater_carbine\r\n"
              " WEAPON_MY_OWN_GUN\r\n"
              "+WEAPON_RIFLE_BOLTACTION\r\n");
}

// The ENABLED value is changed in place. The new name is appended after the kept lines, in the
// file's own CRLF, and the lower-case and unknown names stay as written.
TEST_F(SetupWeapons, SaveWritesTheTicksAndKeepsABackup) {
    files_.AddFile(kGameIni, kGameFile);
    WeaponSettings settings = Open();
    settings.SetTick(RowOf(settings, "WEAPON_RIFLE_BOLTACTION"), Tick::On);
    settings.SetEnabled(Switch::Off);
    ASSERT_EQ(settings.Save(), Saved::Yes) << settings.Message();
    EXPECT_EQ(settings.Message(), kReadAgainInGame);
    EXPECT_EQ(Bytes(kGameIni),
              "; mine\r\n[General]\r\nENABLED=0\r\n[Weapons]\r\nList=\r\n"
              "weapon_repeater_carbine\r\nWEAPON_MY_OWN_GUN\r\nWEAPON_RIFLE_BOLTACTION\r\n");
    EXPECT_EQ(settings.Backup(), "/game/Ostrelle.ini.bak");
    EXPECT_EQ(Bytes("/game/Ostrelle.ini.bak"), kGameFile);
    // The temporary ".saving" file does not outlast a successful save.
    EXPECT_EQ(files_.Kind("/game/Ostrelle.ini.saving").kind, FileKind::Missing);
    // The model now stands on the saved file.
    EXPECT_FALSE(settings.Changed());
    EXPECT_EQ(settings.Enabled(), Switch::Off);
    EXPECT_EQ(TickOf(settings, "WEAPON_RIFLE_BOLTACTION"), Tick::On);
}

// ".bak" is taken, so the backup goes to the next free name, ".bak1". Unticking the unknown name
// removes its line, and the carbine line keeps its lower case.
TEST_F(SetupWeapons, ABackupNeverOverwritesAnother) {
    files_.AddFile(kGameIni, kGameFile);
    files_.AddFile("/game/Ostrelle.ini.bak", "older");
    WeaponSettings settings = Open();
    settings.SetTick(RowOf(settings, "WEAPON_MY_OWN_GUN"), Tick::Off);
    ASSERT_EQ(settings.Save(), Saved::Yes) << settings.Message();
    EXPECT_EQ(Bytes("/game/Ostrelle.ini.bak"), "older");
    EXPECT_EQ(Bytes("/game/Ostrelle.ini.bak1"), kGameFile);
    EXPECT_EQ(ReadListNames(Bytes(kGameIni)),
              (std::vector<std::string>{"weapon_repeater_carbine"}));
}

// Another program writes the file after the window read it: before the save
// begins, or between the backup and the replace. Either way the file keeps
// that edit, no backup is left, and the model shows the file as it now is.
enum class When : std::uint8_t { BeforeSave, DuringSave };

// The same fixture, run once for each moment of the outside edit.
class OutsideEdit : public SetupWeapons, public testing::WithParamInterface<When> {};

TEST_P(OutsideEdit, SaveRefusesAndReads) {
    files_.AddFile(kGameIni, kGameFile);
    WeaponSettings settings = Open();
    settings.SetTick(RowOf(settings, "WEAPON_RIFLE_BOLTACTION"), Tick::On);
    const std::string theirs = "[Weapons]\r\nList=\r\nWEAPON_REVOLVER_LEMAT\r\n";
    // BeforeSave replaces the file in memory at once; DuringSave has the writer put the other
    // program's text in partway through Save.
    if (GetParam() == When::BeforeSave) {
        files_.AddFile(kGameIni, theirs);
    } else {
        writer_.WriteMeanwhile(kGameIni, theirs);
    }
    // In both cases the pending rifle tick is dropped. The model is reread from the other
    // program's text, so LEMAT is ticked and nothing is left changed.
    EXPECT_EQ(settings.Save(), Saved::ChangedOnDisk);
    EXPECT_EQ(Bytes(kGameIni), theirs);
    EXPECT_EQ(files_.Kind("/game/Ostrelle.ini.bak").kind, FileKind::Missing);
    EXPECT_EQ(files_.Kind("/game/Ostrelle.ini.saving").kind, FileKind::Missing);
    EXPECT_TRUE(settings.Backup().empty());
    EXPECT_NE(settings.Message().find("changed on disk"), std::string::npos) << settings.Message();
    EXPECT_EQ(TickOf(settings, "WEAPON_REVOLVER_LEMAT"), Tick::On);
    EXPECT_EQ(TickOf(settings, "WEAPON_RIFLE_BOLTACTION"), Tick::Off);
    EXPECT_FALSE(settings.Changed());
}

// When cannot be printed, so each instance is named by hand.
INSTANTIATE_TEST_SUITE_P(Cases, OutsideEdit, testing::Values(When::BeforeSave, When::DuringSave),
                         [](const testing::TestParamInfo<When>& info) {
                             return info.param == When::BeforeSave ? "BeforeSave" : "DuringSave";
                         });

// With no game file, the model starts from the package text and counts as Changed at once, since
// that text is not on disk yet. Save writes it with its LF endings and the new name appended,
// after which the model reads from the file.
TEST_F(SetupWeapons, MissingFileStartsFromThePackagesText) {
    WeaponSettings settings = Open();
    EXPECT_EQ(settings.From(), Source::Default);
    EXPECT_EQ(TickOf(settings, "WEAPON_RIFLE_BOLTACTION"), Tick::On);
    EXPECT_TRUE(settings.Changed());
    settings.SetTick(RowOf(settings, "WEAPON_REPEATER_CARBINE"), Tick::On);
    ASSERT_EQ(settings.Save(), Saved::Yes) << settings.Message();
    EXPECT_EQ(Bytes(kGameIni),
              "; the package's\n[General]\nENABLED=1\n[Weapons]\nList=\n"
              "WEAPON_RIFLE_BOLTACTION\nWEAPON_REPEATER_CARBINE\n");
    EXPECT_EQ(settings.From(), Source::File);
    EXPECT_FALSE(settings.Changed());
    EXPECT_EQ(settings.Message(), kReadAgainInGame);
}

// The model stands on the package text, but a file appeared after Open. Save refuses to overwrite
// it and switches the model to that file.
TEST_F(SetupWeapons, AFileMadeMeanwhileIsNotOverwritten) {
    WeaponSettings settings = Open();
    files_.AddFile(kGameIni, "[Weapons]\nList=\nWEAPON_REVOLVER_LEMAT\n");
    EXPECT_EQ(settings.Save(), Saved::ChangedOnDisk);
    EXPECT_EQ(Bytes(kGameIni), "[Weapons]\nList=\nWEAPON_REVOLVER_LEMAT\n");
    EXPECT_EQ(settings.From(), Source::File);
}

struct RefusalCase {
    const char* name;
    ostrelle::tool::WriteBar bar;
    const char* message;
};

class SetupRefusedWrite : public SetupWeapons, public testing::WithParamInterface<RefusalCase> {};

// The words say what lets Save write the file, and nothing is written.
TEST_P(SetupRefusedWrite, LeavesTheFileAndSaysWhatLetsSaveWriteIt) {
    files_.AddFile(kGameIni, kGameFile);
    // The refusal is set before Open. Neither the file nor a backup is touched, so the bar is
    // detected before any backup is made.
    writer_.Refuse(kGameIni,
                   {GetParam().bar, ostrelle::tool::Permissions::AccessLists, "", "", ""});
    WeaponSettings settings = Open();
    settings.SetEnabled(Switch::Off);
    EXPECT_EQ(settings.Save(), Saved::Failed);
    EXPECT_EQ(settings.Message(), GetParam().message);
    EXPECT_EQ(Bytes(kGameIni), kGameFile);
    EXPECT_EQ(files_.Kind("/game/Ostrelle.ini.bak").kind, FileKind::Missing);
    EXPECT_TRUE(settings.Changed());  // the ticks stay for another try
}

// Each message names the file, says nothing was written and gives that bar's own steps for letting
// Save write.
const RefusalCase kRefusalCases[] = {
    {"ReadOnly", ostrelle::tool::WriteBar::ReadOnly,
     "/game/Ostrelle.ini is read-only; nothing was written; to let Save write it, right-click "
     "it in Explorer, choose Properties, clear Read-only and press OK"},
    {"AccessDenied", ostrelle::tool::WriteBar::AccessDenied,
     "Windows does not let this account write /game/Ostrelle.ini; nothing was written; to let "
     "Save write it, right-click it in Explorer, choose Properties, and on the Security tab give "
     "your account the Write permission, or run Ostrelle Setup as an account that has it"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SetupRefusedWrite, testing::ValuesIn(kRefusalCases),
                         testing_support::CaseName());

// As `check --fix` does, the backup stays beside the file it is a copy of.
TEST_F(SetupWeapons, AFailedReplaceLeavesTheFileAndItsBackup) {
    files_.AddFile(kGameIni, kGameFile);
    WeaponSettings settings = Open();
    settings.SetEnabled(Switch::Off);
    // The failure is set after Open. The backup is made first and then the replace fails with the
    // given reason, which the message repeats along with the backup's path.
    writer_.FailWrites(kGameIni, "in use");
    EXPECT_EQ(settings.Save(), Saved::Failed);
    EXPECT_EQ(settings.Message(),
              "cannot replace /game/Ostrelle.ini: in use; it is as it was, and so is its backup "
              "/game/Ostrelle.ini.bak");
    EXPECT_EQ(Bytes(kGameIni), kGameFile);
    EXPECT_EQ(Bytes("/game/Ostrelle.ini.bak"), kGameFile);
}

TEST_F(SetupWeapons, AFileSavedAsUtf16IsShownButNotEdited) {
    // The length is given explicitly because the bytes contain zeros, which a plain C-string
    // constructor would stop at.
    const std::string utf16("\xFF\xFE[\0W\0\r\0\n\0", 10);
    files_.AddFile(kGameIni, utf16);
    WeaponSettings settings = Open();
    // A file it cannot edit is shown but ignores edits: SetEnabled leaves Changed false, Save
    // fails, and the bytes stay as they were.
    EXPECT_EQ(settings.From(), Source::NotEditable);
    EXPECT_NE(settings.Message().find("UTF-16"), std::string::npos) << settings.Message();
    settings.SetEnabled(Switch::Off);
    EXPECT_FALSE(settings.Changed());
    EXPECT_EQ(settings.Save(), Saved::Failed);
    EXPECT_EQ(Bytes(kGameIni), utf16);
}

// The file exists but reading it fails, so the model refuses edits and the message carries the
// read error.
TEST_F(SetupWeapons, AnUnreadableFileSaysWhy) {
    files_.AddFile(kGameIni, kGameFile);
    files_.MakeUnreadable(kGameIni);
    const WeaponSettings settings = Open();
    EXPECT_EQ(settings.From(), Source::NotEditable);
    EXPECT_NE(settings.Message().find("cannot read"), std::string::npos) << settings.Message();
}

}  // namespace

namespace {

// Install puts the package's file in while the window shows its ticks: the
// player's changes stay on the file that is there now, and only they.
TEST_F(SetupWeapons, TicksSurviveTheFileAnInstallPutsIn) {
    // The model starts from the package text, the player makes two edits, and then the package
    // file appears on disk.
    WeaponSettings settings = Open();
    ASSERT_EQ(settings.From(), Source::Default);
    settings.SetTick(RowOf(settings, "WEAPON_RIFLE_SPRINGFIELD"), Tick::On);
    settings.SetEnabled(Switch::Off);
    files_.AddFile(kGameIni, kPackageFile);

    // Only the player's own edits are laid over the new file. BOLTACTION stays ticked from the
    // file, SPRINGFIELD and the disabled switch come from the player, and the save lists the
    // file's name first and the appended one after it.
    settings.ReloadKeepingChanges();
    EXPECT_EQ(settings.From(), Source::File);
    EXPECT_EQ(TickOf(settings, "WEAPON_RIFLE_SPRINGFIELD"), Tick::On);
    EXPECT_EQ(TickOf(settings, "WEAPON_RIFLE_BOLTACTION"), Tick::On);
    EXPECT_EQ(settings.Enabled(), Switch::Off);
    ASSERT_EQ(settings.Save(), Saved::Yes) << settings.Message();
    EXPECT_EQ(ReadListNames(Bytes(kGameIni)),
              (std::vector<std::string>{"WEAPON_RIFLE_BOLTACTION", "WEAPON_RIFLE_SPRINGFIELD"}));
}

// With no edits pending, a reload adopts the new file whole. The unknown name listed only in the
// old file loses its row, so the last row is a known weapon.
TEST_F(SetupWeapons, WithoutChangesReloadingFollowsTheFile) {
    files_.AddFile(kGameIni, kGameFile);
    WeaponSettings settings = Open();
    files_.AddFile(kGameIni, kPackageFile);
    settings.ReloadKeepingChanges();
    EXPECT_FALSE(settings.Changed());
    EXPECT_EQ(TickOf(settings, "WEAPON_RIFLE_BOLTACTION"), Tick::On);
    EXPECT_EQ(TickOf(settings, "WEAPON_REPEATER_CARBINE"), Tick::Off);
    // The name only the old file listed is no row any more.
    EXPECT_FALSE(settings.Rows().back().unknown) << settings.Rows().back().name;
}

}  // namespace

// The words the window shows: the folders to choose from, the module's state,
// the doctor's lines, the weapon rows' notes and what a save would change.
#include "ostrelle/setup/setup_view.h"

#include <gtest/gtest.h>

#include "ostrelle/platform/memory_file_access.h"
#include "ostrelle/platform/memory_file_writer.h"
#include "support/case_names.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::FolderLook;
using ostrelle::tool::FolderOrigin;
using ostrelle::tool::FolderRights;
using ostrelle::tool::InstallAction;
using ostrelle::tool::InstallKind;
using ostrelle::tool::MemoryFileAccess;
using ostrelle::tool::MemoryFileWriter;
using ostrelle::tool::ModuleState;
using ostrelle::tool::SetupFolder;
using ostrelle::tool::Tick;
using ostrelle::tool::VerdictKind;
using ostrelle::tool::VerdictLine;
using ostrelle::tool::WeaponAction;
using ostrelle::tool::WeaponRow;
using ostrelle::tool::WeaponSettings;
using testing_support::PrintTo;

// An entry is the folder, two blanks, then in parentheses how it was found; the own folder is the
// only entry and is chosen.
TEST(SetupFolders, TheChosenFolderComesFirstWithHowItWasFound) {
    SetupFolder own;
    own.folder = fs::path("/games/RDR2");
    own.origin = FolderOrigin::OwnFolder;
    const auto entries = FolderEntries(own);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "/games/RDR2  (this program's folder)");
    EXPECT_EQ(ChosenEntry(own), 0u);
}

// The launcher's game is both the chosen folder and the one found entry; it is listed once, with
// the found entry's source as its note.
TEST(SetupFolders, ALaunchersGameIsListedOnceAndChosen) {
    SetupFolder launcher;
    launcher.folder = fs::path("/steam/common/Red Dead Redemption 2");
    launcher.origin = FolderOrigin::Launcher;
    launcher.found = {{"/steam/common/Red Dead Redemption 2", "Steam library /steam"}};
    const auto entries = FolderEntries(launcher);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "/steam/common/Red Dead Redemption 2  (Steam library /steam)");
    EXPECT_EQ(ChosenEntry(launcher), 0u);
}

// With several games, every found one is listed and none is chosen, and the no-folder text counts
// them; an empty choice points the player to Browse.
TEST(SetupFolders, SeveralGamesAreListedAndNoneIsChosen) {
    SetupFolder several;
    several.origin = FolderOrigin::Several;
    several.found = {{"/a", "Epic Games"}, {"/b", "Rockstar Games Launcher"}};
    EXPECT_EQ(FolderEntries(several).size(), 2u);
    EXPECT_FALSE(ChosenEntry(several));
    EXPECT_NE(SayNoFolder(several).find("record 2 copies of the game"), std::string::npos);
    EXPECT_NE(SayNoFolder(SetupFolder{}).find("Browse..."), std::string::npos);
}

// One row of the view table: the module's state, the action and rights, and the three texts the
// view must give.
struct ModuleCase {
    const char* name;
    ModuleState module;
    InstallAction install;
    FolderRights rights;
    std::string state;
    std::string installText;
    std::string uninstallText;
};

class SetupModuleView : public testing::TestWithParam<ModuleCase> {};

// The installed version and release are the same in every case; Uninstall is offered and enabled
// exactly when a module is installed.
TEST_P(SetupModuleView, SaysTheStateAndNamesTheActions) {
    const ModuleCase& c = GetParam();
    FolderLook look;
    look.install.module = c.module;
    look.install.installed = "0.9.0.0";
    look.install.release = "1.0.0";
    look.install.install = c.install;
    look.install.uninstall = c.module != ModuleState::NotInstalled;
    look.rights = c.rights;
    const auto view = ViewOf(look);
    EXPECT_EQ(view.state, c.state);
    EXPECT_EQ(view.install, c.installText);
    EXPECT_EQ(view.uninstall, c.uninstallText);
    EXPECT_EQ(view.uninstallEnabled, c.module != ModuleState::NotInstalled);
}

// The "&" marks each button's access key, so Update takes "p" where Uninstall takes "U"; an
// administrator-only folder adds a sentence to the state and "as administrator..." to both
// buttons.
const ModuleCase kModuleCases[] = {
    {"NotInstalled", ModuleState::NotInstalled, InstallAction::Install, FolderRights::Change,
     "Ostrelle is not installed here; this release is 1.0.0.", "&Install", "&Uninstall"},
    {"Older", ModuleState::Older, InstallAction::Update, FolderRights::Change,
     "Ostrelle 0.9.0.0 is installed; this release is 1.0.0: Update puts it in.", "U&pdate",
     "&Uninstall"},
    {"Newer", ModuleState::Newer, InstallAction::Install, FolderRights::Change,
     "Ostrelle 0.9.0.0 is installed, newer than this release (1.0.0).", "&Install", "&Uninstall"},
    {"VersionUnknown", ModuleState::VersionUnknown, InstallAction::Install, FolderRights::Change,
     "Ostrelle is installed, of a version that cannot be read; this release is 1.0.0.", "&Install",
     "&Uninstall"},
    {"OlderInAProtectedFolder", ModuleState::Older, InstallAction::Update,
     FolderRights::AdministratorOnly,
     "Ostrelle 0.9.0.0 is installed; this release is 1.0.0: Update puts it in. Only an "
     "administrator may change this folder: Windows will ask.",
     "U&pdate as administrator...", "&Uninstall as administrator..."},
};

INSTANTIATE_TEST_SUITE_P(Cases, SetupModuleView, testing::ValuesIn(kModuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines come in the doctor's order with the summary last; the view moves the summary to the top
// and takes the paste text from the first line that has one.
TEST(SetupVerdictView, SummaryFirstThenTheDoctorsOrderAndTheFirstLineToPaste) {
    const std::vector<VerdictLine> lines = {
        {VerdictKind::Part, "ASI loader", "missing", "copy dinput8.dll next to RDR2.exe", ""},
        {VerdictKind::Warning, "", "Proton does not load dinput8.dll", "set the launch options",
         "WINEDLLOVERRIDES=\"dinput8=n,b\" %command%"},
        {VerdictKind::Note, "", "a note", "", "a second line to paste"},
        {VerdictKind::Summary, "", "1 part missing, 1 warning", "", ""},
    };
    // Parts show their label, warnings and notes a word of their own; a fix gives an indented
    // "What to do:" line, and an empty fix gives none, as for the note.
    const auto view = ViewOfVerdict(lines);
    EXPECT_EQ(view.text,
              "1 part missing, 1 warning\n\n"
              "ASI loader: missing\n"
              "    What to do: copy dinput8.dll next to RDR2.exe\n"
              "Warning: Proton does not load dinput8.dll\n"
              "    What to do: set the launch options\n"
              "Note: a note\n");
    // The warning's paste text wins; the note's is never shown, since only the first one is taken.
    EXPECT_EQ(view.paste, "WINEDLLOVERRIDES=\"dinput8=n,b\" %command%");
}

// A weapon that readies itself is noted as not needed, a row with no label and the flag set is
// noted as unknown and kept, and a by-hand weapon has no note and shows its label.
TEST(SetupRowView, MarksWeaponsThatNeedNothingAndNamesTheGameDoesNotKnow) {
    WeaponRow self{"Double-Action Revolver",
                   "WEAPON_REVOLVER_DOUBLEACTION",
                   "revolver",
                   WeaponAction::Self,
                   false,
                   Tick::Off};
    WeaponRow unknown{"", "WEAPON_MY_OWN_GUN", "", WeaponAction::None, true, Tick::On};
    WeaponRow byHand{"Bolt Action Rifle",
                     "WEAPON_RIFLE_BOLTACTION",
                     "rifle",
                     WeaponAction::ByHand,
                     false,
                     Tick::On};
    EXPECT_EQ(ViewOfRow(self).note, "readies itself: not needed");
    EXPECT_EQ(ViewOfRow(unknown).note, "not a weapon the game knows; kept as written");
    EXPECT_EQ(ViewOfRow(byHand).note, "");
    EXPECT_EQ(ViewOfRow(byHand).label, "Bolt Action Rifle");
}

// The settings are read from the player's file, next to the package's own file; before any tick
// there is nothing to save, and Save is not offered.
TEST(SetupChangeView, ShowsTheLinesASaveWritesAndOnlyThenMaySave) {
    MemoryFileAccess files;
    MemoryFileWriter writer(files);
    files.AddFile("/game/Ostrelle.ini", "; mine\n[Weapons]\nList=\nWEAPON_RIFLE_BOLTACTION\n");
    files.AddFile("/package/Ostrelle.ini", "[Weapons]\nList=\n");
    WeaponSettings weapons(files, writer, "/game/Ostrelle.ini", "/package/Ostrelle.ini");
    EXPECT_EQ(ViewOfChanges(weapons).preview, "No changes to save.");
    EXPECT_FALSE(ViewOfChanges(weapons).savable);

    const auto& rows = weapons.Rows();
    // Rows are searched by name, so this only ticks the Springfield row if the rows hold it; the
    // checks below then fail if they do not.
    for (std::size_t at = 0; at < rows.size(); ++at) {
        if (rows[at].name == "WEAPON_RIFLE_SPRINGFIELD") {
            weapons.SetTick(at, Tick::On);
        }
    }
    const auto change = ViewOfChanges(weapons);
    EXPECT_TRUE(change.savable);
    // The preview counts the changed lines and shows each added one with a leading "+".
    EXPECT_TRUE(change.preview.starts_with("1 line added, 0 removed:\n")) << change.preview;
    EXPECT_NE(change.preview.find("\n+WEAPON_RIFLE_SPRINGFIELD\n"), std::string::npos)
        << change.preview;
}

TEST(SetupWords, ElevatedRunsAndLineEnds) {
    // Exit status 0 is success; any other status is reported as a number.
    EXPECT_EQ(SayElevated(InstallKind::Install, 0), "Installed, as administrator.");
    EXPECT_NE(SayElevated(InstallKind::Uninstall, 3).find("exit status 3"), std::string::npos);
    // Lone line feeds become CR LF, and an existing CR LF is left as it is, not doubled.
    EXPECT_EQ(ostrelle::tool::WithWindowsLineEnds("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
}

}  // namespace

// The players' window's names for itself and its controls. Screen readers
// read the controls' texts; tests find the window by its class and the
// controls by these numbers, so they stay as they are.
#pragma once

namespace ostrelle::tool::setup_window {

inline constexpr wchar_t kWindowClass[] = L"OstrelleSetup";
inline constexpr wchar_t kWindowTitle[] = L"Ostrelle Setup";

// Top to bottom, in the order Tab walks them.
enum ControlId : int {
    kFolderLabel = 100,  // static: "&Game folder:"
    kFolder,             // combo box: the game folders found, the one shown selected
    kBrowse,             // button: "&Browse..."
    kModuleState,        // static: installed or not, and this release's version
    kInstall,            // button: "&Install", "U&pdate", "&Install as administrator..."
    kUninstall,          // button: "&Uninstall", "&Uninstall as administrator..."
    kInstallMessage,     // static: what Install or Uninstall did
    kVerdictLabel,       // static: "Does it &work?"
    kVerdict,            // read-only edit: the doctor's parts, warnings, notes, summary
    kPasteLabel,         // static: what the line to paste is for; hidden when none
    kPaste,              // read-only edit: the line to paste; hidden when none
    kCopy,               // button: "&Copy"; hidden when there is no line
    kRefresh,            // button: "&Refresh"
    kFilterLabel,        // static: "&Filter:"
    kFilter,             // edit
    kWeaponsLabel,       // static: "W&eapons to cock for you:", which names the list
    kWeaponList,         // SysListView32 with check boxes: label, name, group, note
    kEnabled,            // check box: "Ostrelle is &enabled" (the master switch)
    kPreviewLabel,       // static: "Changes to Ostrelle.ini:"
    kPreview,            // read-only edit: the lines a save adds and removes
    kSave,               // button: "&Save"; enabled only when something changed
    kSaveMessage,        // static: what the save did, or why it did not
    kBusy,               // static: what the window is doing meanwhile; empty when idle
};

// The weapon list's columns, left to right.
enum WeaponColumn : int { kLabelColumn, kNameColumn, kGroupColumn, kNoteColumn };

}  // namespace ostrelle::tool::setup_window

// What the players' window shows, in words, made from the model: the window
// only puts these into its controls, and tests read them as a player does.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/setup/doctor_view.h"
#include "ostrelle/setup/game_folder_choice.h"
#include "ostrelle/setup/setup_session.h"
#include "ostrelle/setup/weapon_settings.h"

namespace ostrelle::tool {

// A line of the game folder's list: the folder, and how the window knows it.
struct FolderListed {
    std::filesystem::path folder;
    std::string text;
};

// The chosen folder first, then every other game the launchers record.
std::vector<FolderListed> FolderEntries(const SetupFolder& setup);
// The entry of the chosen folder; nothing when the player is to choose.
std::optional<std::size_t> ChosenEntry(const SetupFolder& setup);
// Why no folder is shown, and what to do.
std::string SayNoFolder(const SetupFolder& setup);

// The module's state and the two actions' button texts, mnemonics included.
struct ModuleView {
    std::string state;
    std::string install;
    std::string uninstall;
    bool installEnabled = false;
    bool uninstallEnabled = false;
};
ModuleView ViewOf(const FolderLook& look);

// The doctor's lines as one text, its summary first, and the first line it
// says to paste.
struct VerdictView {
    std::string text;
    std::string paste;
};
VerdictView ViewOfVerdict(const std::vector<VerdictLine>& lines);

// A weapon row's label, and what the note column says of it.
struct RowView {
    std::string label;
    std::string note;
};
RowView ViewOfRow(const WeaponRow& row);

// What a save would change, and whether Save may be pressed.
struct ChangeView {
    std::string preview;
    bool savable = false;
};
ChangeView ViewOfChanges(const WeaponSettings& weapons);

std::string SaySaved(Saved saved, const WeaponSettings& weapons);

// What the elevated run of the action came to, from its exit status.
std::string SayElevated(InstallKind kind, unsigned long status);

// LF as CR LF, for Windows' edit controls.
std::string WithWindowsLineEnds(std::string_view text);

}  // namespace ostrelle::tool

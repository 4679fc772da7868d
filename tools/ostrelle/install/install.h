// `ostrelle install` and `ostrelle uninstall`: the package's files put into a
// game folder, replaced only where they differ, and taken out again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ostrelle/discovery/heroic_launch.h"
#include "ostrelle/discovery/steam_launch.h"
#include "ostrelle/doctor/doctor.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/file_writer.h"
#include "ostrelle/platform/system_places.h"

namespace ostrelle::tool {

// A game folder the tool knows of, and how it came to know it.
struct FolderFound {
    std::string folder;
    std::string where;  // "command line", "Steam library ...", "Epic Games", ...
};

// The folder to work on, or why there is none.
struct FolderChoice {
    std::optional<std::filesystem::path> folder;
    std::vector<FolderFound> found;
    std::string reason;  // when there is no folder
};

// The one place that chooses: the folder named on the command line, when one
// is; else the game found where the launchers record it, when there is
// exactly one. With several or none nothing is chosen, and the reason lists
// them, or where the tool looked.
FolderChoice ChooseGameFolder(const std::optional<std::string>& named, const char* command,
                              FileAccess& files, Places& places);

// Left: an old file that a running program still uses, and that stays until
// a later run can remove it.
enum class FileAction : std::uint8_t { Copied, Replaced, Kept, Removed, Unchanged, Left };

// "copied", "replaced", ...: the same in text and JSON.
const char* ActionName(FileAction action);

struct FileOutcome {
    std::string name;  // relative to the game folder, '/' between names
    FileAction action = FileAction::Unchanged;
};

struct InstallRequest {
    std::filesystem::path game;
    std::vector<FolderFound> found;  // how the game was found; the command line when empty
    std::filesystem::path package;   // holds Ostrelle.asi and Ostrelle.ini
    // The running tool's own file, copied as ostrelle.exe (Windows); none on
    // Linux, where the tool does not copy itself.
    std::optional<std::filesystem::path> tool;
    bool dryRun = false;
    std::string toolVersion;  // for the doctor
    // What Steam keeps for the game when Proton runs it, for the doctor.
    std::optional<SteamLaunch> steam;
    // What Heroic keeps for the game when Heroic runs it, for the doctor.
    std::optional<HeroicLaunch> heroic;
};

struct InstallRun {
    bool uninstall = false;
    bool dryRun = false;
    std::string folder;
    std::vector<FolderFound> found;
    std::vector<FileOutcome> files;  // what was done, or would be on a dry run
    std::string error;               // why it could not go ahead, or stopped
    std::optional<DoctorReport> doctor;

    // 3 when it could not go ahead; else the doctor's for install, 0 for
    // uninstall.
    int ExitStatus() const;
};

InstallRun Install(FileAccess& files, FileWriter& writer, const InstallRequest& request);
// Removes Ostrelle.asi and the module's copies the doctor finds; keeps
// Ostrelle.ini.
InstallRun Uninstall(FileAccess& files, FileWriter& writer, const InstallRequest& request);

// What install meets of the system: its files, the launchers' records, and
// the release it installs from. The program's own, or made up in tests.
struct InstallContext {
    FileAccess& files;
    FileWriter& writer;
    Places& places;
    std::filesystem::path package;              // holds Ostrelle.asi and Ostrelle.ini
    std::optional<std::filesystem::path> tool;  // copied as ostrelle.exe (Windows)
    std::string toolVersion;
};

// Installs into, or uninstalls from, the folder chosen, which must be set.
InstallRun InstallInto(const InstallContext& context, const FolderChoice& choice, bool uninstall,
                       bool dryRun);

// The run that could not go ahead for want of a folder: what was found, and
// why none was chosen.
InstallRun NotChosen(const FolderChoice& choice, bool uninstall, bool dryRun);

// Lists the folders found, numbered, on out and reads the number of one from
// answers, asking again after an answer that is no number on the list. The
// choice made, with only the folder chosen left in found; the choice as it
// was when the answer is empty or the input ends.
FolderChoice AskWhichFolder(const FolderChoice& choice, std::istream& answers, std::ostream& out);

std::string FormatInstall(const InstallRun& run);
std::string FormatInstallJson(const InstallRun& run);

}  // namespace ostrelle::tool

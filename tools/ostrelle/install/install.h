// `ostrelle install` and `ostrelle uninstall`: the package's files put into a
// game folder, replaced only where they differ, and taken out again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ostrelle/discovery/heroic_launch.h"
#include "ostrelle/discovery/steam_launch.h"
#include "ostrelle/install/ask_folder.h"
#include "ostrelle/install/folder_choice.h"
#include "ostrelle/install/install_report.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/file_writer.h"
#include "ostrelle/platform/system_settings.h"

namespace ostrelle::tool {

// What install copies from, the same whichever game folder it goes into.
struct InstallPackage {
    std::filesystem::path folder;  // holds Ostrelle.asi and Ostrelle.ini
    // The running tool's own file, copied as ostrelle.exe (Windows); none on
    // Linux, where the tool does not copy itself.
    std::optional<std::filesystem::path> tool;
    std::string toolVersion;  // for the doctor
};

struct InstallRequest {
    std::filesystem::path game;
    std::vector<FolderFound> found;  // how the game was found; the command line when empty
    InstallPackage package;
    bool dryRun = false;
    // What Steam keeps for the game when Proton runs it, for the doctor.
    std::optional<SteamLaunch> steam;
    // What Heroic keeps for the game when Heroic runs it, for the doctor.
    std::optional<HeroicLaunch> heroic;
    // When Steam last started the game where Proton does not run it, for the
    // doctor.
    std::optional<std::int64_t> lastPlayed;
};

InstallReport Install(FileAccess& files, FileWriter& writer, const InstallRequest& request);
// Removes Ostrelle.asi and the module's copies the doctor finds; keeps
// Ostrelle.ini.
InstallReport Uninstall(FileAccess& files, FileWriter& writer, const InstallRequest& request);

// What install meets of the system: its files, the launchers' records, and
// the package it installs from. The program's own, or made up in tests.
struct InstallContext {
    FileAccess& files;
    FileWriter& writer;
    SystemSettings& settings;
    InstallPackage package;
};

// Change: the files are written; DryRun: what would be done is only said.
enum class InstallMode : std::uint8_t { Change, DryRun };

// Installs into, or uninstalls from, the folder chosen, which must be set.
InstallReport InstallInto(const InstallContext& context, const FolderChoice& choice,
                          InstallKind kind, InstallMode mode);

// The report of a run that could not go ahead for want of a folder: what was
// found, and why none was chosen.
InstallReport NotChosen(const FolderChoice& choice, InstallKind kind, InstallMode mode);

}  // namespace ostrelle::tool

// What the players' window knows of a game folder and does to it: the
// doctor's look, the module's state, and Install or Uninstall, each run from
// here so that the window only shows them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ostrelle/doctor/doctor.h"
#include "ostrelle/install/install.h"
#include "ostrelle/setup/doctor_view.h"

namespace ostrelle::tool {

struct SetupContext {
    InstallContext install;  // the system, and the package beside the program
    std::string release;     // this release's version
};

// Whether this account may put files into the game folder, or only an
// administrator may, as in Program Files.
enum class FolderRights : std::uint8_t { Change, AdministratorOnly };

// The game folder as the window shows it.
struct FolderLook {
    std::filesystem::path folder;
    DoctorReport report;
    InstallState install;
    std::vector<VerdictLine> verdict;
    FolderRights rights = FolderRights::Change;
};

FolderLook LookAtFolder(const SetupContext& context, const std::filesystem::path& folder);

// What Install or Uninstall did, and the line that says it.
struct ActionDone {
    InstallReport report;
    std::string said;
};

// Runs one action on the folder.
ActionDone RunAction(const SetupContext& context, const std::filesystem::path& folder,
                     InstallKind kind);

// The line for a report: what was done to which file, or why nothing was.
std::string SayAction(const InstallReport& report);

}  // namespace ostrelle::tool

// What install or uninstall did in a game folder, or would do on a dry run,
// and the words and JSON that tell it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ostrelle/doctor/doctor.h"
#include "ostrelle/install/folder_choice.h"

namespace ostrelle::tool {

enum class InstallKind : std::uint8_t { Install, Uninstall };

// Left: an old file that a running program still uses, and that stays until
// a later run can remove it.
enum class FileAction : std::uint8_t { Copied, Replaced, Kept, Removed, Unchanged, Left };

// "copied", "replaced", ...: the same in text and JSON.
const char* ActionName(FileAction action);

struct FileOutcome {
    std::string name;  // relative to the game folder, '/' between names
    FileAction action = FileAction::Unchanged;
};

struct InstallReport {
    InstallKind kind = InstallKind::Install;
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

std::string FormatInstall(const InstallReport& report);
std::string FormatInstallJson(const InstallReport& report);

}  // namespace ostrelle::tool

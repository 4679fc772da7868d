// ScriptHookRDR2.log, which the host writes anew at each game start: its
// last line reporting a failure is the likeliest reason the module never ran.
#pragma once

#include <filesystem>

#include "ostrelle/doctor/doctor.h"
#include "ostrelle/platform/file_access.h"

namespace ostrelle::tool {

// The log that entry names in folder; only a file is read.
HostLog ReadHostLog(FileAccess& files, const std::filesystem::path& folder,
                    const FolderEntry& entry);

}  // namespace ostrelle::tool

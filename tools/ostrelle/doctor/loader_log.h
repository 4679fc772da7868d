// asiloader.log, which the ASI loader that comes with Script Hook RDR2
// writes in the game folder as the game starts: which .asi files it tried,
// and whether each loaded. It answers "did the loader load Ostrelle.asi?"
// directly, under Proton too, where wine's own dinput8.dll writes no such log.
//
//   // RDR 2 ASI LOADER (build Jul 18 2021)
//   LOADER: Loading *.asi plugins
//   ASI: Loading "D:\Games\Red Dead Redemption 2\Ostrelle.asi"
//           "Ostrelle.asi" => 00007FFF5C7D0000
//
// Any other line after an "ASI: Loading" counts as a failure to load it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "ostrelle/doctor/doctor.h"
#include "ostrelle/doctor/game_parts.h"
#include "ostrelle/platform/file_access.h"

namespace ostrelle::tool {

inline constexpr char kLoaderLogFile[] = "asiloader.log";

// Of a larger log only the last lines up to this size are read.
inline constexpr std::size_t kLoaderLogLimit = 1024 * 1024;

// What the bytes say of the last start (from the last header); file,
// readable and modified stay as they are. moduleName: the module's name in
// the folder.
LoaderLog ParseLoaderLog(std::string_view bytes, std::string_view moduleName = kModuleFile);

LoaderLog ReadLoaderLog(FileAccess& files, const std::filesystem::path& folder,
                        const FolderEntry& entry, std::string_view moduleName = kModuleFile);

}  // namespace ostrelle::tool

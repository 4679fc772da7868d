// The steps install and uninstall share in the game folder: looking into it,
// wording what stands in the way of a file, and clearing what earlier
// replaces left.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "ostrelle/install/install.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/file_writer.h"

namespace ostrelle::tool {

// What the system says stops name from being read, or replaced or removed
// (`doing`), in words that say what to do; nothing when it names nothing.
std::optional<std::string> Obstructed(FileWriter& writer, const std::filesystem::path& path,
                                      const std::string& name, Intent intent, const char* doing);

// The game folder's listing, or why it is no game folder.
std::optional<FolderListing> ListGameFolder(FileAccess& files, FileWriter& writer,
                                            const std::filesystem::path& game, std::string& error);

// The name an entry has in the folder, or the name itself when there is none.
std::string NameInFolder(const FolderListing& listing, const char* name);

// The report as the run begins: the folder, and how it was found.
InstallReport BeginReport(const InstallRequest& request, InstallKind kind);

// The old files earlier replaces left, removed now that they are free; one
// still in use, as the one this run's replace left while the game runs,
// stays and is said to. On a dry run they are only listed.
void ClearLeftovers(FileAccess& files, FileWriter& writer, const InstallRequest& request,
                    InstallReport& report);

}  // namespace ostrelle::tool

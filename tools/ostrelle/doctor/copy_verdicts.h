// Which other .asi files are the module again, which the ASI loader would
// load beside it: a lone one stands in for a missing Ostrelle.asi, the
// others are warned of.
#pragma once

#include <filesystem>
#include <vector>

#include "ostrelle/doctor/doctor.h"
#include "ostrelle/doctor/module_copies.h"
#include "ostrelle/files/folder_listing.h"
#include "ostrelle/platform/file_access.h"

namespace ostrelle::tool {

// Fills report.copies from the .asi files in folder and in its scripts
// folder (one level, in any case) that are Ostrelle. A lone one stands for a
// missing Ostrelle.asi and becomes the module part; the others are returned,
// for WarnOfCopies once the logs are read under the module's name.
std::vector<ModuleCopy> FindCopies(FileAccess& files, const std::filesystem::path& folder,
                                   const FolderListing& listing, DoctorReport& report);

// Warns of each copy beside the module, which the loader loads too.
void WarnOfCopies(DoctorReport& report, const std::vector<ModuleCopy>& copies);

}  // namespace ostrelle::tool

// Which files are Ostrelle: the module is known by its version resource's
// product name, or by the very bytes of the one in place, whatever a
// browser or Explorer named it. The ASI loader loads every .asi file in the
// game folder and in its scripts folder, so each copy there runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/doctor/doctor.h"
#include "ostrelle/files/pe_version.h"
#include "ostrelle/platform/file_access.h"

namespace ostrelle::tool {

// The product name Ostrelle's version resource carries.
inline constexpr char kProductName[] = "Ostrelle";

// Whether the image carries Ostrelle's product name.
bool IsOstrelle(const ImageVersion& image);

// What a file that takes the module's name is instead, for a message: "it is
// empty", "it is no program file", ...
std::string WhatItIsInstead(const ImageVersion& image, std::uint64_t size);

// Whether the name is one a replace gives the old module or ostrelle.exe when
// a running program maps it (Ostrelle.asi.old, ostrelle.exe.old2, in any
// case); the ASI loader does not load these.
bool IsLeftover(std::string_view name);

// Notes each leftover in the listing: the doctor changes nothing, but says.
void NoteLeftovers(const FolderListing& listing, DoctorReport& report);

struct ModuleCopy {
    std::string name;  // relative to the game folder, '/' between names
    bool sameBytes;    // the bytes of the module in place
    ImageVersion image;
};

// The .asi files in folder and in its scripts folder (one level, in any case)
// that are Ostrelle, but for the module itself (own, a name in folder; none
// when it is missing or is not Ostrelle): in listing order, the folder's
// first.
std::vector<ModuleCopy> FindModuleCopies(FileAccess& files, const std::filesystem::path& folder,
                                         const FolderListing& listing,
                                         const std::optional<std::filesystem::path>& own);

}  // namespace ostrelle::tool

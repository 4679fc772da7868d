// What the doctor concludes beside the parts' states: whether the last game
// start loaded and started the module, as the host's log tells, and which
// other .asi files are the module again, which the loader would load twice.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ostrelle/doctor/doctor.h"
#include "ostrelle/doctor/module_copies.h"
#include "ostrelle/doctor/proton_prefix.h"
#include "ostrelle/platform/file_access.h"

namespace ostrelle::tool {

// "0xA1253A3C870B6843": as the host's log writes a native's hash.
std::string NativeText(std::uint64_t hash);

// Adds the warnings and notes that report.hostLog, or its absence, gives;
// the parts must have been examined, and Proton judged when it runs the game.
void JudgeHostLog(DoctorReport& report);

// Whether the host's log shows that the loader in the game folder ran when
// the game last started: the host registered or ran scripts, and the loader
// file has not changed since.
bool LogShowsLoaderRan(const DoctorReport& report);

// Whether the ASI loader's own log shows it ran: only the loader in the game
// folder writes it, so one newer than that loader shows wine loaded it.
bool LoaderLogShowsLoaderRan(const DoctorReport& report);

// "host-log" or "loader-log" when that log shows the loader ran, the host's
// first; empty when neither does.
std::string WhatShowsLoaderRan(const DoctorReport& report);

// Sets report.proton, and warns when no launch options let wine load the
// ASI loader present (dinput8.dll when there is none yet); the parts must
// have been examined.
// prefix: what the game's wine prefix and Steam's config say.
void JudgeProton(DoctorReport& report, const SteamLaunch& steam, const ProtonPrefix& prefix);

// A note when RDR2.exe is newer than the game version the host declares (its
// library's version, else its log's header); not for Script Hook RDR2 V2,
// which numbers its own releases.
void JudgeGameVersion(DoctorReport& report);

// Fills report.copies from the .asi files in folder and in its scripts
// folder (one level, in any case) that are Ostrelle. A lone one stands for a
// missing Ostrelle.asi and becomes the module part; the others are returned,
// for WarnOfCopies once the logs are read under the module's name.
std::vector<ModuleCopy> FindCopies(FileAccess& files, const std::filesystem::path& folder,
                                   const FolderListing& listing, DoctorReport& report);

// Warns of each copy beside the module, which the loader loads too.
void WarnOfCopies(DoctorReport& report, const std::vector<ModuleCopy>& copies);

}  // namespace ostrelle::tool

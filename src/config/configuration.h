// Loading Ostrelle.ini into the module's state.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/standard_error.h"

namespace ostrelle {

inline constexpr char kConfigurationFile[] = "Ostrelle.ini";

// The weapon list: the list reader matches these exactly.
inline constexpr char kListSection[] = "Weapons";
inline constexpr char kListKey[] = "List";

// The master switch: the document reader matches these in any case.
inline constexpr char kSwitchSection[] = "General";
inline constexpr char kSwitchKey[] = "ENABLED";

// What a load reads from the file.
struct Configuration {
    bool enabled = true;
    std::vector<std::string> weaponNames;
};

// Reads Ostrelle.ini in files as the module does, touching no state: the
// weapon list with the list reader, then the master switch with the document
// reader, each opening the file by name on its own. A file that cannot be
// opened is said in errors.
Configuration ReadConfiguration(FileSystem& files, ErrorOutput& errors);

// Replaces ModState.weaponNames with the file's weapon list and sets
// ModState.enabled from its master switch, reading through the module's file
// system and writing to its error output. Runs in the script context.
void LoadConfiguration();

}  // namespace ostrelle

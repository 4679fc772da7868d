// Loading Ostrelle.ini into the module's state.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace ostrelle {

inline constexpr char kConfigurationFile[] = "Ostrelle.ini";

// What a load reads from the file.
struct Configuration {
    bool enabled = true;
    std::vector<std::string> weaponNames;
};

// Reads Ostrelle.ini in files as the module does, touching no state: the
// weapon list with the list reader, then the master switch with the document
// reader, each opening the file by name on its own.
Configuration ReadConfiguration(FileSystem& files);

// Replaces ModState.weaponNames with the file's weapon list and sets
// ModState.enabled from its master switch, reading through the module's file
// system. Runs in the script context.
void LoadConfiguration();

}  // namespace ostrelle

// Games the launchers have recorded, on a made-up machine: the files in
// memory and the system's settings that lead to them.
#pragma once

#include <string>

#include "ostrelle/platform/memory_file_access.h"
#include "ostrelle/platform/memory_settings.h"

namespace tool_testing {

// A Steam folder that holds the game, recorded where Linux and Windows keep
// it.
inline void RecordSteamGame(ostrelle::tool::MemoryFileAccess& files,
                            ostrelle::tool::MemorySettings& settings, const std::string& steam) {
    files.AddFile(steam + "/steamapps/libraryfolders.vdf",
                  "\"libraryfolders\" { \"0\" { \"path\" \"" + steam + "\" } }");
    files.AddFile(steam + "/steamapps/appmanifest_1174180.acf",
                  "\"AppState\" { \"installdir\" \"Red Dead Redemption 2\" }");
    files.AddFile(steam + "/steamapps/common/Red Dead Redemption 2/RDR2.exe", "MZ");
    settings.SetRegistryString(ostrelle::tool::RegistryRoot::CurrentUser, "Software\\Valve\\Steam",
                               "SteamPath", steam);
}

// A second game: in another Steam folder on Linux (HOME is /home/ana), from
// the Rockstar Games Launcher on Windows, where the registry holds one Steam
// folder.
inline void RecordAnotherGame(ostrelle::tool::MemoryFileAccess& files,
                              ostrelle::tool::MemorySettings& settings) {
    if (ostrelle::tool::ThisSystem() == ostrelle::tool::SystemKind::Linux) {
        RecordSteamGame(files, settings, "/home/ana/snap/steam/common/.local/share/Steam");
        return;
    }
    files.AddFile("/Games/Rockstar/RDR2/RDR2.exe", "MZ");
    settings.SetRegistryString(ostrelle::tool::RegistryRoot::LocalMachine,
                               "SOFTWARE\\WOW6432Node\\Rockstar Games\\Red Dead Redemption 2",
                               "InstallFolder", "/Games/Rockstar/RDR2");
}

}  // namespace tool_testing

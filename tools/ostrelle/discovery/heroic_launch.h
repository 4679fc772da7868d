// Heroic installs Epic's games on Linux and runs them through wine, with the
// environment each game's settings give, not Steam's launch options: a
// loader beside RDR2.exe loads only when WINEDLLOVERRIDES there makes it
// native first. The tool only reads Heroic's files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/system_settings.h"

namespace ostrelle::tool {

struct HeroicLaunch {
    // The game's settings file, GamesConfig/<app>.json; empty when it has none.
    std::filesystem::path settings;
    // The values of WINEDLLOVERRIDES among the game's environment variables.
    std::vector<std::string> overrides;
};

// Nothing on Windows, or when Heroic's list of installed games (native or
// Flatpak) does not hold the game folder.
std::optional<HeroicLaunch> FindHeroicLaunch(FileAccess& files, SystemSettings& settings,
                                             const std::filesystem::path& game,
                                             SystemKind system = ThisSystem());

// Heroic's settings take the variable's value alone: "dinput8=n,b".
std::string NativeFirstOverride(std::string_view dll);

}  // namespace ostrelle::tool

// What the launchers keep of one game folder that the doctor weighs: Steam's
// launch under Proton, or else Heroic's, and when Steam last started it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "ostrelle/discovery/heroic_launch.h"
#include "ostrelle/discovery/steam_launch.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/system_settings.h"

namespace ostrelle::tool {

struct LaunchRecords {
    std::optional<SteamLaunch> steam;    // when Proton runs the game
    std::optional<HeroicLaunch> heroic;  // when Heroic runs it instead
    // When Steam last started the game where Proton does not run it; under
    // Proton, steam's own.
    std::optional<std::int64_t> lastPlayed;
};

LaunchRecords FindLaunchRecords(FileAccess& files, SystemSettings& settings,
                                const std::filesystem::path& game);

}  // namespace ostrelle::tool

/*
 * Gathers what the launchers record for one game folder. Steam's Proton launch is looked up first;
 * only without one are Heroic's launch and Steam's last-played time looked up.
 */
#include "ostrelle/discovery/launch_records.h"

namespace ostrelle::tool {

LaunchRecords FindLaunchRecords(FileAccess& files, SystemSettings& settings,
                                const std::filesystem::path& game) {
    LaunchRecords records;
    records.steam = FindSteamLaunch(files, settings, game);
    if (!records.steam) {
        records.heroic = FindHeroicLaunch(files, settings, game);
        records.lastPlayed = FindSteamLastPlayed(files, settings, game);
    }
    return records;
}

}  // namespace ostrelle::tool

// Steam on Linux runs the game through Proton, whose wine loads its own
// dinput8.dll or version.dll rather than the ASI loader beside RDR2.exe
// unless the game's launch options say otherwise. Steam keeps those options
// per user, in userdata/<id>/config/localconfig.vdf, beside when each last
// started it, on every system; the tool only reads them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/system_settings.h"

namespace ostrelle::tool {

// Steam's number for the game.
inline constexpr char kGameAppId[] = "1174180";

// The game is in a Steam library on Linux, so Proton runs it.
struct SteamLaunch {
    // The Steam folder that lists the library; empty when none was found.
    std::filesystem::path steamFolder;
    // The launch options each Steam user keeps for the game, as Steam wrote
    // them; users who never set any for it have none here.
    std::vector<std::string> launchOptions;
    // The library that holds the game, where Proton keeps its prefix.
    std::filesystem::path library;
    // The latest time any Steam user started the game (LastPlayed, seconds
    // since 1970 UTC), when Steam recorded one.
    std::optional<std::int64_t> lastPlayed;
};

// Nothing when the game folder is no steamapps/common/<name> of a Steam
// library; on Windows, nothing unless that library is Steam for Linux's,
// seen through wine, as from inside the game's Proton prefix.
std::optional<SteamLaunch> FindSteamLaunch(FileAccess& files, SystemSettings& settings,
                                           const std::filesystem::path& game,
                                           SystemKind system = ThisSystem());

// The latest time any Steam user started the game (LastPlayed), on any
// system; nothing when the game folder is no steamapps/common/<name> of a
// library that a Steam folder lists, as a game from another launcher is not.
std::optional<std::int64_t> FindSteamLastPlayed(FileAccess& files, SystemSettings& settings,
                                                const std::filesystem::path& game,
                                                SystemKind system = ThisSystem());

// Whether launch options set WINEDLLOVERRIDES so that wine tries the native
// `dll` ("dinput8") first, as the game starts: the variable must stand before
// %command%, since Steam hands whatever follows to the game.
bool LoadsNativeFirst(std::string_view launchOptions, std::string_view dll);

// What launch options tell wine of `dll`: true, native first; false, another
// mode first; nothing when they do not name it where wine would see it.
std::optional<bool> LaunchOptionsLoadNative(std::string_view launchOptions, std::string_view dll);

// The line to paste into the game's launch options for that dll.
std::string NativeFirstLaunchOption(std::string_view dll);

}  // namespace ostrelle::tool

// What Proton's side of a Steam library says of the ASI loader, when the
// launch options do not: the game's wine prefix, whose registry may tell wine
// to load the loader's library from the game folder (set with winecfg or
// protontricks), and which Proton build ran the game last or runs it next,
// some of which load dinput8.dll from the game folder by themselves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ostrelle/discovery/steam_launch.h"
#include "ostrelle/platform/file_access.h"

namespace ostrelle::tool {

// The value wine's registry in the prefix gives the library `dll`
// ("dinput8") in user.reg: the game's own section first, then the one for
// every program. Nothing when neither names it or the file cannot be read.
std::optional<std::string> ReadPrefixOverride(FileAccess& files,
                                              const std::filesystem::path& userReg,
                                              std::string_view dll);

// Whether wine's modes ("native,builtin", "n,b", "builtin", "") load the
// library from the game folder first; nothing for modes it does not know.
std::optional<bool> ModesLoadNative(std::string_view modes);

struct ProtonBuild {
    std::string prefixVersion;            // config_info's first line: "9.0-203", "GE-Proton9-20"
    std::string name;                     // the build that last ran it, from its version file
    std::optional<std::int64_t> builtAt;  // that file's time
    std::string next;                     // the tool Steam runs it with next: "proton_experimental"
};

// From steamapps/compatdata/<app>/config_info, the build root it names, and
// Steam's config/config.vdf; nothing when none of them tells.
std::optional<ProtonBuild> ReadProtonBuild(FileAccess& files,
                                           const std::filesystem::path& compatData,
                                           const std::filesystem::path& steamFolder,
                                           std::string_view appId);

// The build that decides: the one Steam runs the game with next, else the
// one that last ran it, else the prefix's version.
std::string BuildName(const ProtonBuild& build);

// Whether that build's wine loads dinput8.dll from the game folder by
// itself; nothing when that is not known.
std::optional<bool> BuildLoadsDinput8(const ProtonBuild& build);

// What the game's prefix and Steam say, for the loader's library `dll`.
struct ProtonPrefix {
    std::optional<std::string> override;  // user.reg's value
    std::optional<ProtonBuild> build;
};

ProtonPrefix ReadProtonPrefix(FileAccess& files, const SteamLaunch& steam, std::string_view dll);

}  // namespace ostrelle::tool

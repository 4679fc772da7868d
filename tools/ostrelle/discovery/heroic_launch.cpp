/*
 * Finds how Heroic runs a given game folder on systems other than Windows. FindHeroicLaunch looks
 * in Heroic's native and Flatpak config folders, reads the installed-games list in each, and
 * matches each entry's install_path to the game folder. On the first match it reads that game's
 * settings file and collects any WINEDLLOVERRIDES values set there. NativeFirstOverride builds the
 * value that would make a library load native first.
 */
#include "ostrelle/discovery/heroic_launch.h"

#include <utility>

#include "ostrelle/common/json.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/discovery/game_discovery.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// Heroic's files are small; one larger than this is not read.
constexpr std::size_t kHeroicFileLimit = 4 * 1024 * 1024;

Json ReadJson(FileAccess& files, const fs::path& file) {
    // Asks for one byte past the limit, so a file over the limit is told apart from one exactly at
    // it; either a failed read or an oversized file gives an empty Json.
    const std::optional<std::string> bytes = files.ReadRange(file, 0, kHeroicFileLimit + 1);
    if (!bytes || bytes->size() > kHeroicFileLimit) {
        return Json();
    }
    return Json::parse(WithoutByteOrderMark(*bytes), nullptr, false);
}

std::string TextOf(const Json& object, const char* key) {
    // A non-object, a missing key or a value that is not a string all give the empty string.
    const auto found = object.is_object() ? object.find(key) : object.end();
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Where Heroic keeps its files: the folders of its native and Flatpak builds.
std::vector<fs::path> HeroicFolders(SystemSettings& settings) {
    const std::optional<std::string> home = settings.Environment("HOME");
    if (!home || home->empty()) {
        return {};
    }
    const std::optional<std::string> configHome = settings.Environment("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME when set and not empty, else ~/.config; the Flatpak folder always sits under
    // HOME.
    const fs::path config = configHome && !configHome->empty() ? PathFromUtf8(*configHome)
                                                               : PathFromUtf8(*home) / ".config";
    return {config / "heroic",
            PathFromUtf8(*home) / ".var/app/com.heroicgameslauncher.hgl/config/heroic"};
}

// The WINEDLLOVERRIDES values among the game's environment variables, which
// Heroic keeps as [{"key": ..., "value": ...}] under its own spelling.
std::vector<std::string> Overrides(const Json& settings) {
    std::vector<std::string> overrides;
    // Both spellings are checked, and values from each are gathered in this order.
    for (const char* list : {"enviromentOptions", "environmentOptions"}) {
        const auto found = settings.is_object() ? settings.find(list) : settings.end();
        if (found == settings.end() || !found->is_array()) {
            continue;
        }
        for (const Json& variable : *found) {
            if (TextOf(variable, "key") == "WINEDLLOVERRIDES") {
                overrides.push_back(TextOf(variable, "value"));
            }
        }
    }
    return overrides;
}

}  // namespace

std::optional<HeroicLaunch> FindHeroicLaunch(FileAccess& files, SystemSettings& settings,
                                             const fs::path& game, SystemKind system) {
    if (system == SystemKind::Windows) {
        return std::nullopt;
    }
    // Both sides go through ResolvedFolderKey, so a link or a differently spelled path to the same
    // folder still matches.
    const std::string key = ResolvedFolderKey(files, game, system);
    for (const fs::path& heroic : HeroicFolders(settings)) {
        const Json installed =
            ReadJson(files, heroic / "legendaryConfig" / "legendary" / "installed.json");
        if (!installed.is_object()) {
            continue;
        }
        for (const auto& [app, entry] : installed.items()) {
            const std::string path = TextOf(entry, "install_path");
            if (path.empty() || ResolvedFolderKey(files, PathFromUtf8(path), system) != key) {
                continue;
            }
            HeroicLaunch launch;
            // Heroic names each game's settings file after the game's key in installed.json.
            const fs::path settings = heroic / "GamesConfig" / PathFromUtf8(app + ".json");
            const Json read = ReadJson(files, settings);
            // A matched game is returned even with no settings file, with an empty path and no
            // overrides.
            if (!read.is_null()) {
                launch.settings = settings;
                // The settings may sit under the app's own key or at the top of the file; the
                // whole file is used when that key is absent.
                const auto own = read.is_object() ? read.find(app) : read.end();
                launch.overrides = Overrides(own != read.end() ? *own : read);
            }
            return launch;
        }
    }
    return std::nullopt;
}

// For example, "DInput8.dll" becomes "dinput8=n,b": lowered, with the ".dll" taken off.
std::string NativeFirstOverride(std::string_view dll) {
    std::string name = AsciiLower(dll);
    if (name.ends_with(".dll")) {
        name.resize(name.size() - 4);
    }
    return name + "=n,b";
}

}  // namespace ostrelle::tool

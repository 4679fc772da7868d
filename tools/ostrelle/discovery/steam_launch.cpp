#include "ostrelle/discovery/steam_launch.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <utility>

#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/discovery/game_discovery.h"
#include "ostrelle/discovery/key_values.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// <library>/steamapps/common/<name>: the library, when the folder sits so.
std::optional<fs::path> LibraryOf(const fs::path& game) {
    fs::path folder = game.lexically_normal();
    if (folder.filename().empty()) {
        folder = folder.parent_path();
    }
    const fs::path common = folder.parent_path();
    const fs::path steamapps = common.parent_path();
    if (!EqualsIgnoringCase(PathText(common.filename()), "common") ||
        !EqualsIgnoringCase(PathText(steamapps.filename()), "steamapps")) {
        return std::nullopt;
    }
    return steamapps.parent_path();
}

// The Steam folder whose libraries hold the game; else the library itself
// when it is a Steam folder, as its first library always is.
fs::path SteamFolderOf(FileAccess& files, SystemSettings& settings, const fs::path& library,
                       SystemKind system) {
    const std::string key = ResolvedFolderKey(files, library, system);
    for (const FoundGame& game : FindGames(files, settings, system).games) {
        if (game.steamFolder && game.steamLibrary &&
            ResolvedFolderKey(files, *game.steamLibrary, system) == key) {
            return *game.steamFolder;
        }
    }
    return files.Kind(library / "userdata").kind == FileKind::Folder ? library : fs::path();
}

// The game's block in one user's localconfig.vdf, when it has one.
const KeyValue* GameBlock(const KeyValues& read) {
    const KeyValue* block = &read.root;
    for (const char* key :
         {"UserLocalConfigStore", "Software", "Valve", "Steam", "apps", kGameAppId}) {
        block = FindKey(*block, key);
        if (block == nullptr || !block->isBlock) {
            return nullptr;
        }
    }
    return block;
}

std::optional<std::int64_t> LastPlayedIn(const KeyValue& game) {
    const std::string text = ValueOf(game, "LastPlayed");
    std::int64_t time = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), time);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || time <= 0) {
        return std::nullopt;
    }
    return time;
}

// Each user's launch options for the game, and the latest time any of them
// started it.
void ReadUsers(FileAccess& files, const fs::path& steam, SteamLaunch& launch) {
    const fs::path userdata = steam / "userdata";
    for (const FolderEntry& user : files.ListFolder(userdata).entries) {
        const std::optional<std::string> config =
            user.kind == EntryKind::Folder
                ? files.ReadWhole(userdata / user.name / "config" / "localconfig.vdf")
                : std::nullopt;
        if (!config) {
            continue;
        }
        const KeyValues read = ReadKeyValues(*config);
        const KeyValue* game = GameBlock(read);
        if (game == nullptr) {
            continue;
        }
        launch.launchOptions.push_back(ValueOf(*game, "LaunchOptions"));
        if (const std::optional<std::int64_t> played = LastPlayedIn(*game)) {
            launch.lastPlayed = std::max(launch.lastPlayed.value_or(*played), *played);
        }
    }
}

// What Steam keeps for the game in a folder of one of its libraries, on any
// system; nothing when the folder is no steamapps/common/<name>.
std::optional<SteamLaunch> SteamRecords(FileAccess& files, SystemSettings& settings,
                                        const fs::path& game, SystemKind system) {
    std::optional<fs::path> library = LibraryOf(files.Absolute(game));
    if (!library) {
        if (const std::optional<fs::path> resolved = files.FollowLinks(game)) {
            library = LibraryOf(*resolved);
        }
    }
    if (!library) {
        return std::nullopt;
    }
    SteamLaunch launch;
    launch.steamFolder = SteamFolderOf(files, settings, *library, system);
    launch.library = *library;
    if (!launch.steamFolder.empty()) {
        ReadUsers(files, launch.steamFolder, launch);
    }
    return launch;
}

// Steam for Linux, seen from a Windows program that wine runs, as in the
// game's own Proton prefix, where its folder is a drive's (Z:\home\...):
// its start script and its runtime's folder, which Steam for Windows never
// has. There, Proton runs the game.
bool IsLinuxSteam(FileAccess& files, const fs::path& steam) {
    return files.Kind(steam / "steam.sh").kind == FileKind::File ||
           files.Kind(steam / "ubuntu12_32").kind == FileKind::Folder;
}

// The words before %command% as the shell that Steam hands the options to
// splits them, quotes taken off. Steam puts the game's command line in place
// of %command% first, so a word running into it, or a quote still open, is
// part of the command, not an assignment before it.
struct WordsBefore {
    std::vector<std::string> words;  // each ended by a blank
    bool quoteOpen = false;
};

WordsBefore ShellWords(std::string_view text) {
    WordsBefore before;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (quote != 0 && c == quote) {
            quote = 0;
        } else if (quote == 0 && (c == '"' || c == '\'')) {
            quote = c;
            inWord = true;
        } else if (quote != '\'' && c == '\\' && at + 1 < text.size()) {
            word += text[++at];
            inWord = true;
        } else if (quote == 0 && (c == ' ' || c == '\t' || c == '\n')) {
            if (inWord) {
                before.words.push_back(std::move(word));
                word.clear();
            }
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    before.quoteOpen = quote != 0;
    return before;
}

// "dinput8.dll" and "DINPUT8" name the same library to wine.
std::string LibraryName(std::string_view name) {
    std::string lowered = AsciiLower(TrimBlanks(name));
    if (lowered.ends_with(".dll")) {
        lowered.resize(lowered.size() - 4);
    }
    return lowered;
}

// Wine's WINEDLLOVERRIDES: "name,name=modes;name=modes", modes such as "n,b"
// (native first), "b,n" or "" (disabled). A later mention of a name wins.
std::optional<bool> NativeFirstIn(std::string_view overrides, std::string_view dll) {
    std::optional<bool> nativeFirst;
    while (!overrides.empty()) {
        std::string_view entry = TakeUntil(overrides, ';');
        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string modes = AsciiLower(TrimBlanks(entry.substr(equals + 1)));
        std::string_view names = entry.substr(0, equals);
        while (!names.empty()) {
            if (LibraryName(TakeUntil(names, ',')) == dll) {
                nativeFirst = modes.starts_with('n');
            }
        }
    }
    return nativeFirst;
}

}  // namespace

std::optional<SteamLaunch> FindSteamLaunch(FileAccess& files, SystemSettings& settings,
                                           const fs::path& game, SystemKind system) {
    std::optional<SteamLaunch> records = SteamRecords(files, settings, game, system);
    if (system == SystemKind::Windows &&
        (!records || records->steamFolder.empty() || !IsLinuxSteam(files, records->steamFolder))) {
        return std::nullopt;
    }
    return records;
}

std::optional<std::int64_t> FindSteamLastPlayed(FileAccess& files, SystemSettings& settings,
                                                const fs::path& game, SystemKind system) {
    const std::optional<SteamLaunch> records = SteamRecords(files, settings, game, system);
    return records ? records->lastPlayed : std::nullopt;
}

std::optional<bool> LaunchOptionsLoadNative(std::string_view launchOptions, std::string_view dll) {
    const std::size_t command = launchOptions.find("%command%");
    if (command == std::string_view::npos) {
        return std::nullopt;
    }
    const WordsBefore before = ShellWords(launchOptions.substr(0, command));
    if (before.quoteOpen) {
        return std::nullopt;
    }
    constexpr std::string_view kVariable = "WINEDLLOVERRIDES=";
    const std::string wanted = LibraryName(dll);
    std::optional<bool> nativeFirst;
    for (const std::string& word : before.words) {
        if (word.starts_with(kVariable)) {
            if (const auto set =
                    NativeFirstIn(std::string_view(word).substr(kVariable.size()), wanted)) {
                nativeFirst = set;
            }
        }
    }
    return nativeFirst;
}

bool LoadsNativeFirst(std::string_view launchOptions, std::string_view dll) {
    return LaunchOptionsLoadNative(launchOptions, dll).value_or(false);
}

std::string NativeFirstLaunchOption(std::string_view dll) {
    std::string line = "WINEDLLOVERRIDES=\"";
    line += LibraryName(dll);
    line += "=n,b\" %command%";
    return line;
}

}  // namespace ostrelle::tool

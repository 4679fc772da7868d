#include "ostrelle/discovery/game_discovery.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

#include "ostrelle/common/json.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/discovery/key_values.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kGameExe = "rdr2.exe";
constexpr std::string_view kSteamManifest = "appmanifest_1174180.acf";
constexpr std::string_view kSteamKey = "Software\\Valve\\Steam";
constexpr std::string_view kSteamMachineKey = "SOFTWARE\\WOW6432Node\\Valve\\Steam";
constexpr std::string_view kRockstarKey =
    "SOFTWARE\\WOW6432Node\\Rockstar Games\\Red Dead Redemption 2";

std::string Lowered(std::string text) {
    for (char& c : text) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

bool IsNumber(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The libraries libraryfolders.vdf lists: a "path" in each numbered block,
// or, as Steam wrote it before 2021, the numbered entry's own value.
std::vector<std::string> LibraryPaths(const KeyValue& root) {
    std::vector<std::string> paths;
    const KeyValue* folders = FindKey(root, "libraryfolders");
    if (folders == nullptr) {
        return paths;
    }
    for (const KeyValue& entry : folders->children) {
        std::string path = entry.isBlock         ? ValueOf(entry, "path")
                           : IsNumber(entry.key) ? entry.value
                                                 : std::string();
        if (!path.empty()) {
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

// The folder an app manifest names under steamapps/common, when it names one
// inside it.
std::optional<fs::path> InstallFolder(const std::string& manifest) {
    const KeyValues read = ReadKeyValues(manifest);
    const KeyValue* state = FindKey(read.root, "AppState");
    const std::string installDir = state == nullptr ? std::string() : ValueOf(*state, "installdir");
    const fs::path folder = PathFromUtf8(installDir);
    if (installDir.empty() || folder.has_root_path()) {
        return std::nullopt;
    }
    return folder;
}

class Finder {
  public:
    Finder(FileAccess& files, Places& places, SystemKind system)
        : files_(files), places_(places), system_(system) {}

    void LookInSteam() {
        if (system_ == SystemKind::Windows) {
            LookInSteamFolderFromRegistry(RegistryRoot::CurrentUser, kSteamKey, "SteamPath");
            LookInSteamFolderFromRegistry(RegistryRoot::LocalMachine, kSteamMachineKey,
                                          "InstallPath");
            return;
        }
        const std::optional<std::string> home = places_.Environment("HOME");
        if (!home || home->empty()) {
            Looked("the Steam folders in the home folder (HOME is not set)");
            return;
        }
        const fs::path homeFolder = PathFromUtf8(*home);
        for (const char* folder : {".steam/steam", ".local/share/Steam",
                                   ".var/app/com.valvesoftware.Steam/.local/share/Steam",
                                   "snap/steam/common/.local/share/Steam"}) {
            LookInSteamFolder(homeFolder / PathFromUtf8(folder));
        }
    }

    void LookInRockstarLauncher() {
        const std::optional<fs::path> folder =
            FolderFromRegistry(RegistryRoot::LocalMachine, kRockstarKey, "InstallFolder");
        if (folder) {
            LookInGameFolder(*folder, "Rockstar Games Launcher", {});
        }
    }

    void LookInEpicLauncher() {
        const std::optional<std::string> programData = places_.Environment("ProgramData");
        if (!programData || programData->empty()) {
            Looked("the Epic Games Launcher's manifests (ProgramData is not set)");
            return;
        }
        const fs::path manifests =
            PathFromUtf8(*programData) / "Epic" / "EpicGamesLauncher" / "Data" / "Manifests";
        const FolderListing listing = files_.ListFolder(manifests);
        if (!listing.listed) {
            Looked("Epic Games manifests " + PathText(manifests) + " (" + listing.error + ")");
            return;
        }
        Looked("Epic Games manifests " + PathText(manifests));
        for (const FolderEntry& entry : listing.entries) {
            if (entry.kind == EntryKind::File &&
                Lowered(PathText(entry.name.extension())) == ".item") {
                LookInEpicManifest(manifests / entry.name);
            }
        }
    }

    Discovery Take() { return std::move(found_); }

  private:
    struct SteamPlace {
        fs::path folder;
        fs::path library;
    };

    void Looked(std::string place) { found_.looked.push_back(std::move(place)); }

    std::string FolderKey(const fs::path& path) { return ResolvedFolderKey(files_, path, system_); }

    std::optional<fs::path> FolderFromRegistry(RegistryRoot root, std::string_view key,
                                               std::string_view value) {
        const std::optional<std::string> text = places_.RegistryString(root, key, value);
        if (!text || text->empty()) {
            Looked(RegistryName(root, key, value) + " (not set)");
            return std::nullopt;
        }
        return PathFromUtf8(*text);
    }

    void LookInSteamFolderFromRegistry(RegistryRoot root, std::string_view key,
                                       std::string_view value) {
        if (const std::optional<fs::path> folder = FolderFromRegistry(root, key, value)) {
            LookInSteamFolder(*folder);
        }
    }

    void LookInSteamFolder(const fs::path& folder) {
        if (files_.Kind(folder).kind != FileKind::Folder) {
            Looked("Steam folder " + PathText(folder) + " (not there)");
            return;
        }
        if (!steamFolders_.insert(FolderKey(folder)).second) {
            return;
        }
        Looked("Steam folder " + PathText(folder));
        LookInSteamLibrary({folder, folder});
        const std::optional<std::string> libraries =
            files_.ReadWhole(folder / "steamapps" / "libraryfolders.vdf");
        if (!libraries) {
            return;
        }
        for (const std::string& library : LibraryPaths(ReadKeyValues(*libraries).root)) {
            LookInSteamLibrary({folder, PathFromUtf8(library)});
        }
    }

    void LookInSteamLibrary(const SteamPlace& place) {
        if (!steamLibraries_.insert(FolderKey(place.library)).second) {
            return;
        }
        const std::string name = "Steam library " + PathText(place.library);
        if (files_.Kind(place.library).kind != FileKind::Folder) {
            Looked(name + " (not there)");
            return;
        }
        const std::optional<std::string> manifest =
            files_.ReadWhole(place.library / "steamapps" / kSteamManifest);
        if (!manifest) {
            Looked(name + " (the game is not in it)");
            return;
        }
        const std::optional<fs::path> installDir = InstallFolder(*manifest);
        if (!installDir) {
            Looked(name + " (" + std::string(kSteamManifest) + " names no folder)");
            return;
        }
        LookInGameFolder(place.library / "steamapps" / "common" / *installDir, name, place);
    }

    void LookInEpicManifest(const fs::path& manifest) {
        const std::optional<std::string> text = files_.ReadWhole(manifest);
        const Json read = Json::parse(text.value_or(std::string()), nullptr, false);
        const auto location = read.is_object() ? read.find("InstallLocation") : read.end();
        if (location == read.end() || !location->is_string() ||
            location->get_ref<const std::string&>().empty()) {
            Looked("Epic Games manifest " + PathText(manifest) + " (names no folder)");
            return;
        }
        LookInGameFolder(PathFromUtf8(location->get_ref<const std::string&>()), "Epic Games", {});
    }

    void LookInGameFolder(const fs::path& folder, std::string where,
                          const std::optional<SteamPlace>& steam) {
        if (!HoldsGame(files_, folder)) {
            Looked(PathText(folder) + " (no RDR2.exe)");
            return;
        }
        if (!games_.insert(FolderKey(folder)).second) {
            return;
        }
        Looked(PathText(folder));
        FoundGame game{folder, std::move(where), std::nullopt, std::nullopt};
        if (steam) {
            game.steamFolder = steam->folder;
            game.steamLibrary = steam->library;
        }
        found_.games.push_back(std::move(game));
    }

    FileAccess& files_;
    Places& places_;
    Discovery found_;
    SystemKind system_;
    std::set<std::string> steamFolders_;
    std::set<std::string> steamLibraries_;
    std::set<std::string> games_;
};

}  // namespace

// Windows finds RDR2.exe in any case; Linux's files need the listing.
bool HoldsGame(FileAccess& files, const fs::path& folder) {
    for (const FolderEntry& entry : files.ListFolder(folder).entries) {
        if (entry.kind == EntryKind::File && Lowered(PathText(entry.name)) == kGameExe) {
            return true;
        }
    }
    return false;
}

std::string ResolvedFolderKey(FileAccess& files, const fs::path& path, SystemKind system) {
    const fs::path resolved = files.FollowLinks(path).value_or(files.Absolute(path));
    std::string key = PathText(resolved.lexically_normal());
    if (system == SystemKind::Windows) {
        std::replace(key.begin(), key.end(), '\\', '/');
        key = Lowered(std::move(key));
    }
    while (key.size() > 1 && key.back() == '/') {
        key.pop_back();
    }
    return key;
}

Discovery FindGames(FileAccess& files, Places& places, SystemKind system) {
    Finder finder(files, places, system);
    finder.LookInSteam();
    if (system == SystemKind::Windows) {
        finder.LookInRockstarLauncher();
        finder.LookInEpicLauncher();
    }
    return finder.Take();
}

}  // namespace ostrelle::tool

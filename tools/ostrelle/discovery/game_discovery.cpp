/*
 * Finds folders that hold the game's executable through the records of the launchers that install
 * it, and reports every place it looked. FindGames makes one Finder, has it search Steam's folders
 * and libraries first, then the Rockstar and Epic records on Windows or Heroic's on other systems,
 * and takes its Discovery at the end. Each step adds to the Discovery's looked list; a record that
 * should lead to the game and does not also goes to damaged, and each game folder goes to games.
 * Three sets of ResolvedFolderKey keys keep a Steam folder, a library or a game folder from being
 * counted twice, whether it is spelled in another case or reached through a link.
 */
#include "ostrelle/discovery/game_discovery.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string_view>
#include <utility>

#include "ostrelle/common/json.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/discovery/key_values.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// Looked up in any case under each library's steamapps folder.
constexpr std::string_view kSteamManifest = "appmanifest_1174180.acf";
// Registry subkeys: the user's key is read for SteamPath, the machine's key for InstallPath.
constexpr std::string_view kSteamKey = "Software\\Valve\\Steam";
constexpr std::string_view kSteamMachineKey = "SOFTWARE\\WOW6432Node\\Valve\\Steam";
constexpr std::string_view kRockstarKey =
    "SOFTWARE\\WOW6432Node\\Rockstar Games\\Red Dead Redemption 2";
// Relative to a config folder: XDG_CONFIG_HOME or ~/.config, and the Flatpak's own config folder.
constexpr std::string_view kHeroicInstalls = "heroic/legendaryConfig/legendary/installed.json";

// Steam's and the launchers' files are a few KB; one larger than this is no
// file of theirs, and is not read.
constexpr std::size_t kLauncherFileLimit = 4 * 1024 * 1024;
constexpr char kLauncherFileLimitText[] = "4 MB";
// Players have a handful of libraries; a list that names more is not looked
// through to its end.
constexpr std::size_t kMostLibraries = 256;

// How a path shows in a message: control bytes escaped, a long one cut short.
std::string Shown(const fs::path& path) {
    return Printable(PathText(path));
}

bool IsNumber(std::string_view text) {
    // Digits only, and not empty: this tells an old-format numbered entry from other keys in the
    // same block.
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
        // A block gives its "path" value, and a bare value counts only under a numbered key;
        // anything else gives an empty path, which is dropped.
        std::string path = entry.isBlock         ? ValueOf(entry, "path")
                           : IsNumber(entry.key) ? entry.value
                                                 : std::string();
        if (!path.empty()) {
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

// A folder's own name, as steamapps/common holds it: no path that could lead
// out of the library.
bool IsFolderName(std::string_view name) {
    // "Red Dead Redemption 2" passes; "..", "a/b" and "C:x" would lead out of steamapps/common and
    // are refused.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string_view::npos;
}

// A launcher's record of a whole path: from the root, with no way back up.
bool IsRootedPath(const fs::path& path) {
    // On Windows "D:Games" has a root name but no root directory and is refused, as is any path
    // with a ".." part, such as "/games/../etc".
    if (!path.has_root_directory()) {
        return false;
    }
    return std::none_of(path.begin(), path.end(),
                        [](const fs::path& part) { return part == ".."; });
}

// Whether a launcher's record is the game's: it names RDR2.exe, or the
// game's title.
bool NamesTheGame(const Json& record, std::initializer_list<const char*> executableKeys,
                  std::initializer_list<const char*> titleKeys) {
    const auto text = [&](const char* key) {
        // A key that is missing or holds no string reads as empty, which passes neither test
        // below.
        const auto found = record.find(key);
        return found != record.end() && found->is_string() ? found->get<std::string>()
                                                           : std::string();
    };
    for (const char* key : executableKeys) {
        const std::string executable = text(key);
        const std::size_t slash = executable.find_last_of("/\\");
        const std::string name =
            slash == std::string::npos ? executable : executable.substr(slash + 1);
        if (EqualsIgnoringCase(name, kGameFile)) {
            return true;
        }
    }
    return std::any_of(titleKeys.begin(), titleKeys.end(), [&](const char* key) {
        // A title matches when it contains the game's name anywhere, in any ASCII case.
        return AsciiLower(text(key)).find("red dead redemption 2") != std::string::npos;
    });
}

// Missing is told apart from Unreadable so that an absent file is only noted, while one that is
// there and cannot be used counts as damage.
enum class FileRead : std::uint8_t { Read, Missing, Unreadable, TooLarge };

// A launcher's file, bounded, without a byte order mark.
struct LauncherFile {
    FileRead state = FileRead::Missing;
    std::string text;
};

// Holds the Discovery being built and the key sets that drop repeats. The LookIn methods add to
// the same Discovery in the order they are called, and Take moves it out, so it belongs last.
class Finder {
  public:
    Finder(FileAccess& files, SystemSettings& settings, SystemKind system)
        : files_(files), settings_(settings), system_(system) {}

    void LookInSteam() {
        // On Windows Steam's folder comes only from the registry, the user's value before the
        // machine's; both often name the same folder, which LookInSteamFolder then visits once.
        if (system_ == SystemKind::Windows) {
            LookInSteamFolderFromRegistry(RegistryRoot::CurrentUser, kSteamKey, "SteamPath");
            LookInSteamFolderFromRegistry(RegistryRoot::LocalMachine, kSteamMachineKey,
                                          "InstallPath");
            return;
        }
        const std::optional<fs::path> home = Home();
        if (!home) {
            Looked("the Steam folders in the home folder (HOME is not set)");
            return;
        }
        // The usual places Steam lives under the home folder, including its Flatpak and Snap
        // packages; several may be links to one folder, and the key set collapses them.
        for (const char* folder : {".steam/steam", ".local/share/Steam",
                                   ".var/app/com.valvesoftware.Steam/.local/share/Steam",
                                   "snap/steam/common/.local/share/Steam",
                                   ".snap/data/steam/common/.local/share/Steam"}) {
            LookInSteamFolder(*home / PathFromUtf8(folder));
        }
    }

    void LookInRockstarLauncher() {
        // A missing or empty InstallFolder is noted by FolderFromRegistry and ends the search
        // here.
        const std::optional<fs::path> folder =
            FolderFromRegistry(RegistryRoot::LocalMachine, kRockstarKey, "InstallFolder");
        if (!folder) {
            return;
        }
        const std::string record =
            RegistryName(RegistryRoot::LocalMachine, kRockstarKey, "InstallFolder");
        // The key belongs to the game itself, so its record counts as naming the game: a folder
        // without the executable is reported as damaged.
        LookInLauncherRecord(record, *folder, true, "Rockstar Games Launcher");
    }

    void LookInEpicLauncher() {
        const std::optional<std::string> programData = settings_.Environment("ProgramData");
        // An empty ProgramData counts as not set.
        if (!programData || programData->empty()) {
            Looked("the Epic Games Launcher's manifests (ProgramData is not set)");
            return;
        }
        const fs::path manifests =
            PathFromUtf8(*programData) / "Epic" / "EpicGamesLauncher" / "Data" / "Manifests";
        const FolderListing listing = files_.ListFolder(manifests);
        if (!listing.listed) {
            Looked("Epic Games manifests " + Shown(manifests) + " (" + listing.error + ")");
            return;
        }
        Looked("Epic Games manifests " + Shown(manifests));
        for (const FolderEntry& entry : listing.entries) {
            // Only files whose extension is .item in any ASCII case are read as manifests.
            if (entry.kind == EntryKind::File &&
                EqualsIgnoringCase(PathText(entry.name.extension()), ".item")) {
                LookInEpicManifest(manifests / entry.name);
            }
        }
    }

    // Heroic installs Epic's games on Linux through legendary, which keeps
    // them in one file; its Flatpak keeps that file in its own folder.
    void LookInHeroic() {
        const std::optional<fs::path> home = Home();
        if (!home) {
            return;
        }
        const std::optional<std::string> configHome = settings_.Environment("XDG_CONFIG_HOME");
        // XDG_CONFIG_HOME when it is set and not empty, else ~/.config; the Flatpak's folder is
        // always tried as well.
        const fs::path config =
            configHome && !configHome->empty() ? PathFromUtf8(*configHome) : *home / ".config";
        for (const fs::path& base :
             {config, *home / ".var/app/com.heroicgameslauncher.hgl/config"}) {
            LookInHeroicInstalls(base / PathFromUtf8(kHeroicInstalls));
        }
    }

    Discovery Take() { return std::move(found_); }

  private:
    // folder is the Steam installation whose lists led to library; the two are the same for the
    // library inside Steam's own folder.
    struct SteamPlace {
        fs::path folder;
        fs::path library;
    };

    void Looked(std::string place) { found_.looked.push_back(std::move(place)); }

    // A record that should lead to the game and does not: said among the
    // places looked at, and apart, so that the player learns which file.
    void Damaged(const std::string& record, const std::string& why) {
        Looked(record + " (damaged: " + why + ")");
        found_.damaged.push_back(record + " is damaged: " + why);
    }

    std::optional<fs::path> Home() {
        const std::optional<std::string> home = settings_.Environment("HOME");
        // An empty HOME counts as not set.
        if (!home || home->empty()) {
            return std::nullopt;
        }
        return PathFromUtf8(*home);
    }

    std::string FolderKey(const fs::path& path) { return ResolvedFolderKey(files_, path, system_); }

    LauncherFile ReadLauncherFile(const fs::path& file) {
        // Asks for one byte past the limit, so a file of exactly 4 MB still reads whole and any
        // larger one comes back longer than the limit.
        std::optional<std::string> bytes = files_.ReadRange(file, 0, kLauncherFileLimit + 1);
        if (!bytes) {
            // A failed read is sorted afterwards by the file's kind: missing, or there but
            // unreadable.
            const FileKind kind = files_.Kind(file).kind;
            return {kind == FileKind::Missing ? FileRead::Missing : FileRead::Unreadable, {}};
        }
        if (bytes->size() > kLauncherFileLimit) {
            return {FileRead::TooLarge, {}};
        }
        return {FileRead::Read, std::string(WithoutByteOrderMark(*bytes))};
    }

    // Why a launcher's file that is there gave nothing; empty when it was read.
    static std::string Unread(const LauncherFile& file) {
        // Read and Missing give empty text: a missing file is not damage, and a read one needs no
        // reason.
        switch (file.state) {
            case FileRead::Unreadable:
                return "it cannot be read";
            case FileRead::TooLarge:
                return std::string("it is larger than ") + kLauncherFileLimitText +
                       ", which no file of the launcher's is";
            case FileRead::Read:
            case FileRead::Missing:
                break;
        }
        return {};
    }

    // The child of folder named name in any ASCII case, the exact spelling
    // first: Linux disks hold "SteamApps" beside "steamapps", and Steam finds
    // both. The exact name when there is none.
    fs::path ChildInAnyCase(const fs::path& folder, std::string_view name) {
        const fs::path exact = folder / PathFromUtf8(name);
        if (files_.Kind(exact).kind != FileKind::Missing) {
            return exact;
        }
        // The listing is read only when the exact name is missing, and the first matching entry in
        // listing order wins. Example: with only "SteamApps" on disk, asking for "steamapps" gives
        // folder/SteamApps.
        for (const FolderEntry& entry : files_.ListFolder(folder).entries) {
            if (EqualsIgnoringCase(PathText(entry.name), name)) {
                return folder / entry.name;
            }
        }
        return exact;
    }

    // The path as the disk spells it, where the record spells it in another
    // case, as after a disk's label changed case; as given when the disk
    // holds it in no case.
    fs::path InAnyCase(const fs::path& path) {
        if (files_.Kind(path).kind != FileKind::Missing) {
            return path;
        }
        // Resolves the path part by part from its root, each step through ChildInAnyCase; if a
        // step is missing in every case, the path comes back as the record gave it, so messages
        // name what the record said.
        fs::path walked = path.root_path();
        for (const fs::path& part : path.relative_path()) {
            // A trailing separator gives an empty last part when a path is walked; it names no
            // folder.
            if (part.empty()) {
                continue;
            }
            walked = ChildInAnyCase(walked, PathText(part));
            if (files_.Kind(walked).kind == FileKind::Missing) {
                return path;
            }
        }
        return walked;
    }

    std::optional<fs::path> FolderFromRegistry(RegistryRoot root, std::string_view key,
                                               std::string_view value) {
        const std::optional<std::string> text = settings_.RegistryString(root, key, value);
        // An empty value counts as not set, the same as a missing one.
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

    // Steam keeps the list of libraries twice, and the copy in steamapps may
    // be stale, as after a card was added: every library either names counts.
    void LookInSteamFolder(const fs::path& folder) {
        if (files_.Kind(folder).kind != FileKind::Folder) {
            Looked("Steam folder " + Shown(folder) + " (not there)");
            return;
        }
        // The key goes in before anything else is done, so a folder reached twice, through both
        // registry values or a link under home, is searched and noted once.
        if (!steamFolders_.insert(FolderKey(folder)).second) {
            return;
        }
        Looked("Steam folder " + Shown(folder));
        // Steam's own folder is a library too, and it is searched first.
        LookInSteamLibrary({folder, folder});
        // Both copies of the list are read; a library named by both is skipped the second time by
        // the key set in LookInSteamLibrary.
        for (const char* below : {"steamapps", "config"}) {
            const fs::path list =
                ChildInAnyCase(ChildInAnyCase(folder, below), "libraryfolders.vdf");
            for (const std::string& library : ReadLibraryList(list)) {
                LookInSteamLibrary({folder, InAnyCase(PathFromUtf8(library))});
            }
        }
    }

    std::vector<std::string> ReadLibraryList(const fs::path& list) {
        const LauncherFile file = ReadLauncherFile(list);
        // No list at all is not damage: a Steam install with only its own library may have none.
        if (file.state == FileRead::Missing) {
            return {};
        }
        if (file.state != FileRead::Read) {
            Damaged("Steam's list of libraries " + Shown(list), Unread(file));
            return {};
        }
        const KeyValues read = ReadKeyValues(file.text);
        // Libraries are taken even from an incomplete read, so those listed before the damage are
        // still searched.
        std::vector<std::string> libraries = LibraryPaths(read.root);
        if (!read.complete) {
            Damaged("Steam's list of libraries " + Shown(list),
                    "it is cut short or not in Steam's format; Steam writes it anew when it "
                    "starts");
        }
        // Example: a list naming 300 libraries is noted as such and searched only through its
        // first 256.
        if (libraries.size() > kMostLibraries) {
            Looked("Steam's list of libraries " + Shown(list) + " (only its first " +
                   std::to_string(kMostLibraries) + " of " + std::to_string(libraries.size()) +
                   " libraries)");
            libraries.resize(kMostLibraries);
        }
        return libraries;
    }

    void LookInSteamLibrary(const SteamPlace& place) {
        // The key goes in before the folder is checked, so a library that is not there is reported
        // once, however many lists name it.
        if (!steamLibraries_.insert(FolderKey(place.library)).second) {
            return;
        }
        const std::string name = "Steam library " + Shown(place.library);
        if (files_.Kind(place.library).kind != FileKind::Folder) {
            Looked(name + " (not there)");
            return;
        }
        const fs::path steamapps = ChildInAnyCase(place.library, "steamapps");
        const fs::path manifest = ChildInAnyCase(steamapps, kSteamManifest);
        const LauncherFile file = ReadLauncherFile(manifest);
        if (file.state == FileRead::Missing) {
            Looked(name + " (the game is not in it)");
            return;
        }
        if (file.state != FileRead::Read) {
            Damaged("the game's Steam manifest " + Shown(manifest), Unread(file));
            return;
        }
        const KeyValues read = ReadKeyValues(file.text);
        const KeyValue* state = FindKey(read.root, "AppState");
        // Without an AppState block or an installdir value, installDir stays empty and the
        // manifest is noted as naming no folder.
        const std::string installDir =
            state == nullptr ? std::string() : ValueOf(*state, "installdir");
        if (installDir.empty()) {
            Looked(name + " (" + std::string(kSteamManifest) + " names no folder)");
            return;
        }
        if (!IsFolderName(installDir)) {
            Damaged("the game's Steam manifest " + Shown(manifest),
                    "its installdir " + Quoted(installDir) +
                        " is no folder name in steamapps/common, so this library does not "
                        "hold the game by it; Steam's Verify integrity of game files repairs it");
            return;
        }
        const fs::path common = ChildInAnyCase(steamapps, "common");
        // common and the install folder are found in any case, like steamapps and the manifest.
        LookInGameFolder(ChildInAnyCase(common, installDir), name, place);
    }

    void LookInEpicManifest(const fs::path& manifest) {
        const LauncherFile file = ReadLauncherFile(manifest);
        const std::string record = "Epic Games manifest " + Shown(manifest);
        // A Missing file falls through with empty text, which fails to parse and is noted as
        // naming no folder.
        if (file.state == FileRead::Unreadable || file.state == FileRead::TooLarge) {
            Damaged(record, Unread(file));
            return;
        }
        // With exceptions off, parse returns a discarded value for bad JSON instead of throwing;
        // that value is not an object, so location becomes end().
        const Json read = Json::parse(file.text, nullptr, false);
        const auto location = read.is_object() ? read.find("InstallLocation") : read.end();
        if (location == read.end() || !location->is_string() ||
            location->get_ref<const std::string&>().empty()) {
            Looked(record + " (names no folder)");
            return;
        }
        const fs::path folder = PathFromUtf8(location->get_ref<const std::string&>());
        LookInLauncherRecord(record, folder,
                             NamesTheGame(read, {"LaunchExecutable"}, {"DisplayName"}),
                             "Epic Games");
    }

    void LookInHeroicInstalls(const fs::path& installs) {
        const LauncherFile file = ReadLauncherFile(installs);
        const std::string record = "Heroic's installed games " + Shown(installs);
        if (file.state == FileRead::Missing) {
            Looked(record + " (not there)");
            return;
        }
        const Json read =
            file.state == FileRead::Read ? Json::parse(file.text, nullptr, false) : Json();
        if (!read.is_object()) {
            Damaged(record, file.state == FileRead::Read ? "it is not in legendary's format"
                                                         : Unread(file));
            return;
        }
        Looked(record);
        // An entry without a non-empty string install_path is passed by without a note.
        for (const auto& [appName, game] : read.items()) {
            const auto path = game.is_object() ? game.find("install_path") : game.end();
            if (path != game.end() && path->is_string() && !path->get<std::string>().empty()) {
                LookInLauncherRecord(record, PathFromUtf8(path->get<std::string>()),
                                     NamesTheGame(game, {"executable"}, {"title"}), kHeroic);
            }
        }
    }

    // A launcher's record of a folder: the game's own record is damaged when
    // its folder does not hold the game; another game's is passed by.
    void LookInLauncherRecord(const std::string& record, const fs::path& folder, bool namesTheGame,
                              std::string where) {
        const bool rooted = IsRootedPath(folder);
        // Three cases: a whole path that holds the game is searched; otherwise a record that names
        // the game is damaged, saying which test failed; any other record is only noted.
        if (rooted && HoldsGame(files_, folder)) {
            LookInGameFolder(folder, std::move(where), {});
        } else if (namesTheGame) {
            Damaged(record, "it names " + Shown(folder) +
                                (rooted ? ", which holds no RDR2.exe"
                                        : ", which is no whole path from a drive or /"));
        } else {
            Looked(Shown(folder) + " (no RDR2.exe)");
        }
    }

    void LookInGameFolder(const fs::path& folder, std::string where,
                          const std::optional<SteamPlace>& steam) {
        // Checked again here because the Steam path arrives without this test; launcher records
        // have already passed it.
        if (!HoldsGame(files_, folder)) {
            Looked(Shown(folder) + " (no RDR2.exe)");
            return;
        }
        // A folder found through Steam and again through a launcher is kept once, with the first
        // finder's where and Steam fields; FindGames searches Steam first.
        if (!games_.insert(FolderKey(folder)).second) {
            return;
        }
        Looked(Shown(folder));
        // steamFolder and steamLibrary stay empty unless Steam led here.
        FoundGame game{folder, std::move(where), std::nullopt, std::nullopt};
        if (steam) {
            game.steamFolder = steam->folder;
            game.steamLibrary = steam->library;
        }
        found_.games.push_back(std::move(game));
    }

    FileAccess& files_;
    SystemSettings& settings_;
    Discovery found_;
    SystemKind system_;
    // Keys from ResolvedFolderKey, one set per kind of place, so each is searched or recorded
    // once.
    std::set<std::string> steamFolders_;
    std::set<std::string> steamLibraries_;
    std::set<std::string> games_;
};

}  // namespace

// Windows finds RDR2.exe in any case; Linux's files need the listing.
bool HoldsGame(const FolderListing& listing) {
    return std::any_of(listing.entries.begin(), listing.entries.end(),
                       [](const FolderEntry& entry) {
                           // Only file entries count: a folder named like the executable does not
                           // hold the game.
                           return entry.kind == EntryKind::File &&
                                  EqualsIgnoringCase(PathText(entry.name), kGameFile);
                       });
}

bool HoldsGame(FileAccess& files, const fs::path& folder) {
    return HoldsGame(files.ListFolder(folder));
}

std::string ResolvedFolderKey(FileAccess& files, const fs::path& path, SystemKind system) {
    const fs::path resolved = files.FollowLinks(path).value_or(files.Absolute(path));
    std::string key = PathText(resolved.lexically_normal());
    if (system == SystemKind::Windows) {
        std::replace(key.begin(), key.end(), '\\', '/');
        key = AsciiLower(key);
    }
    while (key.size() > 1 && key.back() == '/') {
        key.pop_back();
    }
    return key;
}

Discovery FindGames(FileAccess& files, SystemSettings& settings, SystemKind system) {
    Finder finder(files, settings, system);
    // Steam comes first so that a game it finds keeps its Steam folder and library when a launcher
    // later names the same folder.
    finder.LookInSteam();
    if (system == SystemKind::Windows) {
        finder.LookInRockstarLauncher();
        finder.LookInEpicLauncher();
    } else {
        finder.LookInHeroic();
    }
    return finder.Take();
}

}  // namespace ostrelle::tool

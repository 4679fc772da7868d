/*
 * Reads a game's Proton setup to learn whether wine will load dinput8.dll from the game folder.
 * ReadPrefixOverride scans the prefix's user.reg for the library's override in two DllOverrides
 * sections, preferring the game's own. ReadProtonBuild gathers three build names: one from
 * config_info, one from the version file of the build root that config_info names, and the tool
 * Steam maps to the game in config.vdf. BuildName and BuildLoadsDinput8 both prefer the next tool,
 * then the last-run build, then the prefix version. ByName then judges that name against known
 * Proton versions. ReadProtonPrefix ties these together for one Steam library.
 */
#include "ostrelle/doctor/proton_prefix.h"

#include <charconv>
#include <vector>

#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/discovery/key_values.h"
#include "ostrelle/doctor/text_lines.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// Small files that a full disk or a hand may have spoilt: only their start.
constexpr std::size_t kPrefixFileLimit = 4096;
// Steam's config.vdf is some kilobytes; more is not Steam's.
constexpr std::size_t kSteamConfigLimit = 16 * 1024 * 1024;

// Builds whose wine loads dinput8.dll from the game folder before its own.
// Valve's wine made dinput8 "native, then built-in" by default (its commit
// 09af566a), which Proton Experimental and Bleeding Edge carry from December
// 2024, when protonfixes dropped its own dinput8 overrides, and GE-Proton
// from 9-21. Stable Proton 9 and 10 are said to have it too, unconfirmed:
// they stay unknown and keep the warning, as do Proton 8 and older, which
// do not have it.
constexpr std::int64_t kExperimentalSince = 1733011200;  // 2024-12-01 UTC
constexpr int kGeProtonMajor = 9;
constexpr int kGeProtonMinor = 21;
constexpr int kStableWithout = 8;  // Proton 8 and older load their own

// The registry's sections, as user.reg spells them once unescaped, the
// game's own first.
constexpr std::string_view kSections[] = {
    "software\\wine\\appdefaults\\rdr2.exe\\dlloverrides",
    "software\\wine\\dlloverrides",
};

// A quoted string of user.reg at the start of text, its escapes undone;
// text is left after it.
std::optional<std::string> TakeQuoted(std::string_view& text) {
    // When there is no closing quote, including a trailing lone backslash, the result is nothing
    // and text is left as it was.
    if (!text.starts_with('"')) {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t at = 1; at < text.size(); ++at) {
        if (text[at] == '\\' && at + 1 < text.size()) {
            out += text[++at];
        } else if (text[at] == '"') {
            text.remove_prefix(at + 1);
            return out;
        } else {
            out += text[at];
        }
    }
    return std::nullopt;
}

// "[Software\\Wine\\DllOverrides] 1733000000": the section, unescaped and
// lowered.
std::optional<std::string> SectionOf(std::string_view line) {
    if (!line.starts_with('[')) {
        return std::nullopt;
    }
    // The last ']' is used, so anything after it, such as the section's timestamp, is ignored.
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    std::string section;
    const std::string_view inside = line.substr(1, close - 1);
    for (std::size_t at = 0; at < inside.size(); ++at) {
        section += inside[at];
        // Doubled backslashes collapse to one, so the bracketed Software\\Wine\\DllOverrides
        // compares equal to kSections' entries after lowering.
        if (inside[at] == '\\' && at + 1 < inside.size() && inside[at + 1] == '\\') {
            ++at;
        }
    }
    return AsciiLower(section);
}

int LeadingNumber(std::string_view& text) {
    int value = -1;
    // from_chars fails on no leading digit or on int overflow, which gives -1. It accepts a
    // leading '-', and callers treat any negative result as unknown. On success, text is advanced
    // past the number.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) {
        return -1;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

std::optional<bool> ByName(std::string_view name, std::optional<std::int64_t> builtAt) {
    std::string lowered = AsciiLower(TrimBlanks(name));
    std::string_view rest = lowered;
    // "GE-Proton9-20" gives major 9 and minor 20, which is false because 20 < 21. "GE-Proton9-21"
    // and "GE-Proton10-1" are true. A malformed name gives nothing.
    if (rest.starts_with("ge-proton")) {
        rest.remove_prefix(9);
        const int major = LeadingNumber(rest);
        if (major < 0 || !rest.starts_with('-')) {
            return std::nullopt;
        }
        rest.remove_prefix(1);
        const int minor = LeadingNumber(rest);
        if (minor < 0) {
            return std::nullopt;
        }
        return major > kGeProtonMajor || (major == kGeProtonMajor && minor >= kGeProtonMinor);
    }
    if (lowered.find("experimental") != std::string::npos ||
        lowered.find("bleeding") != std::string::npos) {
        // Steam keeps the one it runs next up to date.
        return builtAt ? *builtAt >= kExperimentalSince : true;
    }
    // "proton-8.0" and "proton_7" give false. Proton 9 and later, or a name like "9.0-203" without
    // the prefix, stay unknown.
    for (const std::string_view prefix : {"proton-", "proton_"}) {
        if (rest.starts_with(prefix)) {
            rest.remove_prefix(prefix.size());
            const int major = LeadingNumber(rest);
            if (major >= 0 && major <= kStableWithout) {
                return false;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReadSmall(FileAccess& files, const fs::path& file) {
    return files.ReadRange(file, 0, kPrefixFileLimit);
}

// The line after skip lines, trimmed; it is empty when the text has fewer lines.
std::string NthLine(std::string_view text, std::size_t skip = 0) {
    Lines lines(text);
    std::string_view line;
    for (std::size_t at = 0; at <= skip; ++at) {
        if (!lines.Next(line)) {
            return {};
        }
    }
    return std::string(TrimBlanks(line));
}

// The build root that config_info's second line names inside:
// "<root>/files/share/fonts/".
void ReadBuildRoot(FileAccess& files, const std::string& fonts, ProtonBuild& build) {
    // lexically_normal keeps a trailing slash, which leaves an empty filename, so it is dropped
    // first. "/a/proton/files/share/fonts/" then climbs three levels to "/a/proton".
    fs::path folder = PathFromUtf8(fonts).lexically_normal();
    if (folder.filename().empty()) {
        folder = folder.parent_path();
    }
    const fs::path root = folder.parent_path().parent_path().parent_path();
    if (fonts.empty() || root.empty()) {
        return;
    }
    const std::optional<std::string> version = ReadSmall(files, root / "version");
    if (!version) {
        return;
    }
    const std::string first = NthLine(*version);
    const std::string_view rest = first;
    const std::size_t blank = rest.find(' ');
    // A first line without a space is taken whole as the name, and builtAt stays unset.
    if (blank == std::string_view::npos) {
        build.name = first;
        return;
    }
    std::int64_t time = 0;
    // The time must be the whole text before the space. "12345 proton-9.0-4" sets builtAt to 12345
    // and name to "proton-9.0-4". A non-numeric time leaves builtAt unset, but the name is still
    // taken.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + blank, time);
    if (error == std::errc() && end == rest.data() + blank) {
        build.builtAt = time;
    }
    build.name = std::string(TrimBlanks(rest.substr(blank + 1)));
}

std::string NextTool(FileAccess& files, const fs::path& steamFolder, std::string_view appId) {
    const std::optional<std::string> text =
        files.ReadRange(steamFolder / "config" / "config.vdf", 0, kSteamConfigLimit);
    if (!text) {
        return {};
    }
    const KeyValues read = ReadKeyValues(*text);
    const KeyValue* block = &read.root;
    // Each step must find a block, or there is no tool.
    for (const char* key :
         {"InstallConfigStore", "Software", "Valve", "Steam", "CompatToolMapping"}) {
        block = FindKey(*block, key);
        if (block == nullptr || !block->isBlock) {
            return {};
        }
    }
    // The game's own mapping comes first, then the entry keyed "0". An entry with an empty name
    // falls through to the next.
    for (const std::string_view app : {appId, std::string_view("0")}) {
        const KeyValue* entry = FindKey(*block, app);
        if (entry != nullptr && entry->isBlock) {
            if (std::string name = ValueOf(*entry, "name"); !name.empty()) {
                return name;
            }
        }
    }
    return {};
}

}  // namespace

std::optional<std::string> ReadPrefixOverride(FileAccess& files, const fs::path& userReg,
                                              std::string_view dll) {
    const std::string wanted = AsciiLower(dll);
    std::optional<std::string> found[std::size(kSections)];
    // std::size(kSections) serves as "not in a wanted section". Every header resets it, so lines
    // under any other section are skipped.
    std::size_t section = std::size(kSections);
    const bool read = ForEachLineOfFile(files, userReg, [&](std::string_view line) {
        if (const std::optional<std::string> name = SectionOf(line)) {
            section = std::size(kSections);
            for (std::size_t at = 0; at < std::size(kSections); ++at) {
                // The comparison runs over all sections without an early exit; with distinct
                // names, at most one matches.
                section = *name == kSections[at] ? at : section;
            }
            return;
        }
        // Once a section has a value, later keys in it are ignored, so the first matching line of
        // the section is kept.
        if (section == std::size(kSections) || found[section]) {
            return;
        }
        std::string_view rest = line;
        std::optional<std::string> key = TakeQuoted(rest);
        if (!key || !rest.starts_with('=')) {
            return;
        }
        rest.remove_prefix(1);
        std::string lowered = AsciiLower(*key);
        // A leading '*' is dropped, so "*dinput8" and "dinput8" both match.
        if (lowered.starts_with('*')) {
            lowered.erase(0, 1);
        }
        if (lowered == wanted) {
            found[section] = TakeQuoted(rest);
        }
    });
    // An unreadable file gives nothing, even when some lines were already taken.
    if (!read) {
        return std::nullopt;
    }
    // kSections' order makes the game's own override win over the one for every program.
    for (const std::optional<std::string>& value : found) {
        if (value) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<bool> ModesLoadNative(std::string_view modes) {
    // Only the mode before the first comma counts: "n,b" is native, and "builtin,native" is not.
    // Blank modes count as not native. A mode not listed here, such as "disabled", is unknown.
    const std::string first = AsciiLower(TrimBlanks(modes.substr(0, modes.find(','))));
    if (first == "native" || first == "n") {
        return true;
    }
    if (first.empty() || first == "builtin" || first == "b") {
        return false;
    }
    return std::nullopt;
}

std::optional<ProtonBuild> ReadProtonBuild(FileAccess& files, const fs::path& compatData,
                                           const fs::path& steamFolder, std::string_view appId) {
    ProtonBuild build;
    if (const std::optional<std::string> info = ReadSmall(files, compatData / "config_info")) {
        build.prefixVersion = NthLine(*info);
        // The second line of config_info leads to the build root, which gives name and builtAt.
        ReadBuildRoot(files, NthLine(*info, 1), build);
    }
    if (!steamFolder.empty()) {
        build.next = NextTool(files, steamFolder, appId);
    }
    // A build is returned if any one of the three sources named something.
    if (build.prefixVersion.empty() && build.name.empty() && build.next.empty()) {
        return std::nullopt;
    }
    return build;
}

ProtonPrefix ReadProtonPrefix(FileAccess& files, const SteamLaunch& steam, std::string_view dll) {
    ProtonPrefix prefix;
    if (steam.library.empty()) {
        return prefix;
    }
    // Without a library, the prefix is returned with both fields empty.
    const fs::path compatData = steam.library / "steamapps" / "compatdata" / kGameAppId;
    std::string name = AsciiLower(dll);
    // Registry keys carry no extension, so "dinput8.dll" becomes "dinput8", lowered to match keys
    // in any case.
    if (name.ends_with(".dll")) {
        name.resize(name.size() - 4);
    }
    prefix.override = ReadPrefixOverride(files, compatData / "pfx" / "user.reg", name);
    prefix.build = ReadProtonBuild(files, compatData, steam.steamFolder, kGameAppId);
    return prefix;
}

std::string BuildName(const ProtonBuild& build) {
    if (!build.next.empty()) {
        return build.next;
    }
    return build.name.empty() ? build.prefixVersion : build.name;
}

std::optional<bool> BuildLoadsDinput8(const ProtonBuild& build) {
    // The build time belongs to the last-run build, so it is not passed with the next tool. An
    // experimental next tool is then judged true.
    if (!build.next.empty()) {
        return ByName(build.next, std::nullopt);
    }
    if (!build.name.empty()) {
        return ByName(build.name, build.builtAt);
    }
    return ByName(build.prefixVersion, std::nullopt);
}

}  // namespace ostrelle::tool

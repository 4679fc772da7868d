/*
 * Reads the ASI loader's log and records which modules it tried to load at the game's last start,
 * and whether the module loaded. LoaderReading takes the trimmed lines in order. Each header
 * clears what earlier starts left, each "ASI: Loading" line adds a module, and the line after it
 * is taken as that module's result. Finish, run once after the last line, sets log.ostrelle from
 * the modules that remain.
 */
#include "ostrelle/doctor/loader_log.h"

#include <optional>
#include <string>

#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/doctor/game_parts.h"
#include "ostrelle/doctor/text_lines.h"
#include "ostrelle/files/log_text.h"

namespace ostrelle::tool {
namespace {

constexpr std::string_view kLoaderHeader = "// RDR 2 ASI LOADER";
constexpr std::string_view kLoaderBuild = "(build ";
constexpr std::string_view kLoaderLine = "LOADER:";
constexpr std::string_view kAsiLoading = "ASI: Loading \"";
constexpr std::string_view kAsiLoadedAt = "=>";

// Blanks and tabs are trimmed at both ends; a line of blanks alone gives an empty view.
std::string_view LoaderTrimmed(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = line.find_last_not_of(" \t");
    return line.substr(first, last - first + 1);
}

std::string_view LoaderFileName(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "Ostrelle.asi" => 00007FFF5C7D0000: an address other than zero.
bool LoadedAt(std::string_view result) {
    // The result must start with the quoted name. The last "=>" is taken, so an arrow inside the
    // name does not count.
    if (!result.starts_with('"')) {
        return false;
    }
    const std::size_t arrow = result.rfind(kAsiLoadedAt);
    if (arrow == std::string_view::npos) {
        return false;
    }
    const std::string_view address = LoaderTrimmed(result.substr(arrow + kAsiLoadedAt.size()));
    // The address must be all hex digits with at least one that is not '0', so "0000000000000000"
    // counts as not loaded.
    return !address.empty() &&
           address.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos &&
           address.find_first_not_of('0') != std::string_view::npos;
}

void ReadLoaderBuild(std::string_view line, LoaderLog& log) {
    const std::size_t at = line.find(kLoaderBuild);
    if (at == std::string_view::npos) {
        return;
    }
    std::string_view build = line.substr(at + kLoaderBuild.size());
    build = build.substr(0, build.find(')'));
    // A build of 64 characters or more is left unset.
    if (!build.empty() && build.size() < 64) {
        log.build = std::string(build);
    }
}

class LoaderReading {
  public:
    LoaderReading(LoaderLog& log, std::string_view moduleName)
        : log_(log), moduleName_(moduleName) {}

    void Read(std::string_view raw) {
        const std::string_view line = LoaderTrimmed(raw);
        if (line.empty()) {
            return;
        }
        // The line after "ASI: Loading" is that module's result. A new load, a header or a LOADER
        // line instead is read as itself below, and the module keeps no result.
        if (awaiting_) {
            awaiting_ = false;
            if (!line.starts_with(kAsiLoading) && !line.starts_with(kLoaderHeader) &&
                !line.starts_with(kLoaderLine)) {
                log_.modules.back().result = line;
                log_.modules.back().loaded = LoadedAt(line);
                return;
            }
        }
        if (line.starts_with(kLoaderHeader)) {
            // The loader writes its header as each game starts.
            log_.recognised = true;
            // Only the last game start's modules and build remain.
            log_.modules.clear();
            log_.build.reset();
            ReadLoaderBuild(line, log_);
        } else if (line.starts_with(kLoaderLine)) {
            log_.recognised = true;
        } else if (line.starts_with(kAsiLoading)) {
            log_.recognised = true;
            std::string_view path = line.substr(kAsiLoading.size());
            // Without a closing quote, the rest of the line is kept as the path.
            path = path.substr(0, path.rfind('"'));
            LoaderModule module;
            module.name = LoaderFileName(path);
            log_.modules.push_back(std::move(module));
            awaiting_ = true;
        }
    }

    // Absent unless some module matches the name, case ignored. A loaded match ends the search, so
    // any loaded entry wins: NotLoaded then Loaded gives Loaded, and so does Loaded then
    // NotLoaded.
    void Finish() {
        log_.ostrelle = ModuleInLoader::Absent;
        for (const LoaderModule& module : log_.modules) {
            if (EqualsIgnoringCase(module.name, moduleName_)) {
                log_.ostrelle = module.loaded ? ModuleInLoader::Loaded : ModuleInLoader::NotLoaded;
                if (module.loaded) {
                    return;
                }
            }
        }
    }

  private:
    LoaderLog& log_;
    std::string_view moduleName_;
    bool awaiting_ = false;  // the line after an "ASI: Loading" tells
};

LoaderLog ReadLoaderText(const std::string& text, std::string_view moduleName) {
    LoaderLog log;
    LoaderReading reading(log, moduleName);
    Lines lines(text);
    for (std::string_view line; lines.Next(line);) {
        reading.Read(line);
    }
    reading.Finish();
    return log;
}

}  // namespace

LoaderLog ParseLoaderLog(std::string_view bytes, std::string_view moduleName) {
    return ReadLoaderText(LogText(bytes), moduleName);
}

// Even a small file is read through ReadLogTail, up to kLoaderLogLimit. The log is readable only
// when that tail came back, and recognised stays false when no line matched a known form.
LoaderLog ReadLoaderLog(FileAccess& files, const std::filesystem::path& folder,
                        const FolderEntry& entry, std::string_view moduleName) {
    const std::filesystem::path file = folder / entry.name;
    std::optional<FileFacts> facts;
    std::optional<LogTail> tail;
    if (entry.kind == EntryKind::File) {
        facts = files.Facts(file);
        if (facts) {
            tail = ReadLogTail(files, file, facts->size, kLoaderLogLimit);
        }
    }
    LoaderLog log;
    if (tail) {
        log = ReadLoaderText(tail->text, moduleName);
    }
    log.file = PathText(entry.name);
    log.readable = tail.has_value();
    log.modified = facts ? facts->modified : std::nullopt;
    return log;
}

}  // namespace ostrelle::tool

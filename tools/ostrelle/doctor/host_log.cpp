#include "ostrelle/doctor/host_log.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cocking/natives.h"
#include "ostrelle/check/encoding.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/doctor/game_parts.h"

namespace ostrelle::tool {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kStarted = "INIT: Started";
constexpr std::string_view kRegistering = "INIT: Registering script '";
constexpr std::string_view kThreadStarted = "CORE: Started thread '";
constexpr std::string_view kLaunching = "CORE: Launching main() for '";
constexpr std::string_view kFatal = "FATAL:";
constexpr std::string_view kMissingNative = "Can't find native 0x";
constexpr std::string_view kUnknownVersion = "Unknown game version";
constexpr std::string_view kBuild = "(build ";
constexpr std::string_view kHexDigits = "0123456789abcdefABCDEF";
// "[17:46:41]"; a bracket further on is part of a message.
constexpr std::size_t kLongestTime = 32;

// The lines of a text, each without its line end: LF, with the CR before it,
// or CR alone in a text that has no LF.
class Lines {
  public:
    explicit Lines(std::string_view text)
        : rest_(text), end_(text.find('\n') == std::string_view::npos ? '\r' : '\n') {}

    bool Next(std::string_view& line) {
        if (rest_.empty()) {
            return false;
        }
        const std::size_t at = std::min(rest_.find(end_), rest_.size());
        line = rest_.substr(0, at);
        rest_.remove_prefix(std::min(at + 1, rest_.size()));
        if (end_ == '\n' && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        ++number_;
        return true;
    }

    std::size_t number() const { return number_; }

  private:
    std::string_view rest_;
    char end_;
    std::size_t number_ = 0;
};

struct Entry {
    std::string_view time;  // empty when the line has none
    std::string_view message;
};

Entry SplitEntry(std::string_view line) {
    Entry entry{{}, line};
    if (line.starts_with('[')) {
        const std::size_t close = line.find(']');
        if (close != std::string_view::npos && close <= kLongestTime) {
            entry = {line.substr(1, close - 1), line.substr(close + 1)};
        }
    }
    const std::size_t text = entry.message.find_first_not_of(" \t");
    entry.message.remove_prefix(std::min(text, entry.message.size()));
    return entry;
}

// The script named after prefix, up to the line's last quote: a file name
// may hold a quote itself.
std::optional<std::string_view> QuotedName(std::string_view message, std::string_view prefix) {
    if (!message.starts_with(prefix)) {
        return std::nullopt;
    }
    message.remove_prefix(prefix.size());
    const std::size_t close = message.rfind('\'');
    if (close == std::string_view::npos || close == 0) {
        return std::nullopt;
    }
    return message.substr(0, close);
}

std::optional<std::string_view> LaunchedScript(std::string_view message) {
    if (const auto name = QuotedName(message, kThreadStarted)) {
        return name;
    }
    return QuotedName(message, kLaunching);
}

// "// RDR 2 SCRIPT HOOK (build May  3 2022, v1.0.1436.31)".
bool IsHeader(std::string_view line) {
    return line.starts_with("//") && line.find(kBuild) != std::string_view::npos;
}

bool IsPrintableAscii(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= ' ' && c <= '~'; });
}

// Only what looks like a date and a version: anything else is damage.
void ReadHeader(std::string_view line, HostLog& log) {
    std::string_view inside = line.substr(line.find(kBuild) + kBuild.size());
    inside = inside.substr(0, inside.find(')'));
    const std::size_t comma = inside.rfind(", v");
    const std::string_view build = inside.substr(0, comma);
    if (IsPrintableAscii(build)) {
        log.hookBuild = std::string(build);
    }
    if (comma == std::string_view::npos) {
        return;
    }
    const std::string_view version = inside.substr(comma + 3);
    if (!version.empty() && version.find_first_not_of("0123456789.") == std::string_view::npos) {
        log.hookVersion = std::string(version);
    }
}

// The hash after "0x": one to sixteen hex digits.
std::optional<std::uint64_t> NativeHash(std::string_view text) {
    const std::size_t digits = std::min(text.find_first_not_of(kHexDigits), text.size());
    if (digits == 0 || digits > 16) {
        return std::nullopt;
    }
    std::uint64_t hash = 0;
    std::from_chars(text.data(), text.data() + digits, hash, 16);
    return hash;
}

HostFailure Failure(std::size_t number, std::string_view line, std::string_view message,
                    const std::string& lastLaunched) {
    HostFailure failure;
    failure.line = number;
    failure.text = line;
    failure.script = lastLaunched;
    if (const std::size_t at = message.find(kMissingNative); at != std::string_view::npos) {
        failure.kind = FailureKind::MissingNative;
        failure.native = NativeHash(message.substr(at + kMissingNative.size()));
        failure.ours =
            failure.native && std::ranges::find(natives::kCalledNatives, *failure.native) !=
                                  natives::kCalledNatives.end();
    } else if (message.find(kUnknownVersion) != std::string_view::npos) {
        failure.kind = FailureKind::UnknownGameVersion;
    }
    return failure;
}

// The last line of the whole text that reports FATAL or ERROR, counted in LF
// lines, as the doctor has always reported it.
void FindLastFailureLine(std::string_view rest, HostLog& log) {
    for (std::size_t number = 1; !rest.empty(); ++number) {
        std::string_view line = TakeLine(rest);
        if (line.ends_with('\n')) {
            line.remove_suffix(1);
        }
        // The host ends its lines with CR LF.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.find("FATAL") != std::string_view::npos ||
            line.find("ERROR") != std::string_view::npos) {
            log.failureLine = number;
            log.failureText = line;
        }
    }
}

// Of a log in UTF-8 without a byte order mark.
HostLog ParseText(std::string_view text, std::string_view moduleName) {
    HostLog log;
    FindLastFailureLine(text, log);

    // Each game start forgets what the one before it said.
    bool started = false;
    bool shown = false;  // the host registered or ran any script
    bool launched = false;
    std::string lastLaunched;
    std::optional<std::string_view> header;
    std::optional<std::string_view> headerOfStart;
    Lines lines(text);
    for (std::string_view line; lines.Next(line);) {
        if (IsHeader(line)) {
            header = line;
        }
        const Entry entry = SplitEntry(line);
        const std::string_view message = entry.message;
        if (message.starts_with(kStarted)) {
            started = true;
            headerOfStart = header;
            log.startTime = entry.time;
            log.scripts.clear();
            log.moduleRegistrations = 0;
            log.failures.clear();
            launched = false;
            lastLaunched.clear();
        } else if (const auto name = QuotedName(message, kRegistering)) {
            shown = true;
            log.scripts.emplace_back(*name);
            log.moduleRegistrations += EqualsIgnoringCase(*name, moduleName) ? 1 : 0;
        } else if (const auto script = LaunchedScript(message)) {
            shown = true;
            lastLaunched = *script;
            launched = launched || EqualsIgnoringCase(*script, moduleName);
        } else if (message.starts_with(kFatal)) {
            log.failures.push_back(Failure(lines.number(), line, message, lastLaunched));
        }
    }

    if (const auto found = started ? headerOfStart : header) {
        ReadHeader(*found, log);
    }
    if (launched) {
        log.module = ModuleInLog::Launched;
    } else if (log.moduleRegistrations > 0) {
        log.module = ModuleInLog::Registered;
    } else if (started || shown) {
        log.module = ModuleInLog::NotRegistered;
    }
    return log;
}

Utf16Form ByteOrderMark(std::string_view bytes) {
    const Utf16Guess guess = GuessUtf16(bytes);
    return guess.byteOrderMark ? guess.form : Utf16Form::None;
}

// The last lines of a log of size bytes, from the start of a line, up to
// kHostLogLimit bytes of the file, as UTF-8.
std::optional<std::string> ReadTail(FileAccess& files, const std::filesystem::path& file,
                                    std::uint64_t size) {
    const std::optional<std::string> head = files.ReadRange(file, 0, 2);
    if (!head) {
        return std::nullopt;
    }
    const Utf16Form form = ByteOrderMark(*head);
    const std::size_t unit = form == Utf16Form::None ? 1 : 2;
    std::uint64_t offset = size - kHostLogLimit;
    offset += offset % unit;  // UTF-16 characters start at even offsets
    // One character before the tail too: when it ends a line, the tail's
    // first line is whole and kept.
    const std::optional<std::string> bytes =
        files.ReadRange(file, offset - unit, kHostLogLimit + unit);
    if (!bytes) {
        return std::nullopt;
    }
    std::string text = Utf16ToUtf8(*bytes, form);
    const char end = text.find('\n') == std::string::npos ? '\r' : '\n';
    text.erase(0, std::min(text.find(end) + 1, text.size()));
    return text;
}

}  // namespace

HostLog ParseHostLog(std::string_view bytes, std::string_view moduleName) {
    if (const Utf16Form form = ByteOrderMark(bytes); form != Utf16Form::None) {
        return ParseText(Utf16ToUtf8(bytes.substr(2), form), moduleName);
    }
    if (bytes.starts_with(kUtf8Mark)) {
        bytes.remove_prefix(kUtf8Mark.size());
    }
    return ParseText(bytes, moduleName);
}

HostLog ReadHostLog(FileAccess& files, const std::filesystem::path& folder,
                    const FolderEntry& entry, std::string_view moduleName) {
    const std::filesystem::path file = folder / entry.name;
    std::optional<FileFacts> facts;
    std::optional<std::string> read;  // the tail as text, or the whole log's bytes
    bool truncated = false;
    if (entry.kind == EntryKind::File) {
        facts = files.Facts(file);
        if (facts && facts->size > kHostLogLimit) {
            read = ReadTail(files, file, facts->size);
            truncated = read.has_value();
        } else {
            read = files.ReadWhole(file);
        }
    }
    HostLog log;
    if (read) {
        log = truncated ? ParseText(*read, moduleName) : ParseHostLog(*read, moduleName);
    }
    log.file = PathText(entry.name);
    log.readable = read.has_value();
    log.truncated = truncated;
    log.modified = facts ? facts->modified : std::nullopt;
    return log;
}

}  // namespace ostrelle::tool

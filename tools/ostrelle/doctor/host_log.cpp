/*
 * Reads a host log's text, finds the last game start in it, and fills a HostLog from that start
 * alone. FindLastStart scans every line once to learn where the last start begins, by byte offset
 * and line number, and which of the two formats wrote it. ParseText then rereads only from there
 * with ScriptHookStart or ScriptHookV2Start. Each of those takes every line in order through Read,
 * and Finish, called once after the last line, sets log.module. ReadHostLog chooses between the
 * whole file and a tail past kHostLogLimit, and fills in the file facts that ParseText leaves
 * untouched.
 */
#include "ostrelle/doctor/host_log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "cocking/natives.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/doctor/game_parts.h"
#include "ostrelle/doctor/text_lines.h"
#include "ostrelle/files/log_text.h"

namespace ostrelle::tool {
namespace {

// Used by NativeHash to count the digits of a hash; either case is accepted.
constexpr std::string_view kHexDigits = "0123456789abcdefABCDEF";
// "[17:46:41]", "[17:1:7]"; a bracket further on is part of a message.
constexpr std::size_t kLongestTime = 32;

// Script Hook RDR2.
constexpr std::string_view kStarted = "INIT: Started";
// These prefixes are matched against the message after SplitEntry has removed the time and leading
// blanks, so a line with no time matches them too.
constexpr std::string_view kRegistering = "INIT: Registering script '";
constexpr std::string_view kThreadStarted = "CORE: Started thread '";
constexpr std::string_view kLaunching = "CORE: Launching main() for '";
constexpr std::string_view kException = "CORE: An exception occurred while executing '";
constexpr std::string_view kFatal = "FATAL:";
constexpr std::string_view kMissingNative = "Can't find native 0x";
constexpr std::string_view kUnknownVersion = "Unknown game version";
constexpr std::string_view kBuild = "(build ";

// Script Hook RDR2 V2: every message after the time carries a [TAG].
constexpr std::string_view kV2Started = "[INIT] Initializing ScriptHook";
constexpr std::string_view kV2Build = "Build: ";
constexpr std::string_view kV2Version = " Version: ";
constexpr std::string_view kV2Starting = "[SCRIPTS] Starting ";
constexpr std::string_view kV2ThreadFor = " thread for ";
constexpr std::string_view kV2WithId = " with Id ";

// Both views point into the line they were split from and are valid only while that text lives.
struct Entry {
    std::string_view time;  // empty when the line has none
    std::string_view message;
};

// A leading bracket counts as a time only when its closing bracket is at most kLongestTime in and
// everything between holds only digits, colons and dots. For example, "[17:1:7] [SCRIPTS] Starting
// ..." gives time "17:1:7" and message "[SCRIPTS] Starting ...", while "[INIT] ..." keeps the
// whole line as its message, because letters fail the check.
Entry SplitEntry(std::string_view line) {
    Entry entry{{}, line};
    if (line.starts_with('[')) {
        const std::size_t close = line.find(']');
        if (close != std::string_view::npos && close <= kLongestTime &&
            line.substr(1, close - 1).find_first_not_of("0123456789:.") == std::string_view::npos) {
            entry = {line.substr(1, close - 1), line.substr(close + 1)};
        }
    }
    // On a message of blanks alone this finds npos, and the min below clamps it, so the message
    // becomes empty rather than out of range.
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
    // A quote right after the prefix would give an empty name, so that case is rejected as well as
    // a missing quote. For example, "INIT: Registering script 'Ostrelle.asi' (0x...)" yields
    // "Ostrelle.asi", because the last quote is the one after the name.
    if (close == std::string_view::npos || close == 0) {
        return std::nullopt;
    }
    return message.substr(0, close);
}

// Either a thread start or a main() launch names the script; both count as launched.
std::optional<std::string_view> LaunchedScript(std::string_view message) {
    if (const auto name = QuotedName(message, kThreadStarted)) {
        return name;
    }
    return QuotedName(message, kLaunching);
}

// "// RDR 2 SCRIPT HOOK (build May  3 2022, v1.0.1436.31)".
bool IsHeader(std::string_view line) {
    // Tested on the raw line, not the message, since the header carries no time; both "//" at the
    // start and "(build " anywhere are needed.
    return line.starts_with("//") && line.find(kBuild) != std::string_view::npos;
}

bool IsPrintableAscii(std::string_view text) {
    // An empty text fails. So does any tab, control byte or byte above '~', so a build text
    // holding non-ASCII UTF-8 is dropped whole.
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= ' ' && c <= '~'; });
}

// "1.0.1436.31", or two such as "3889.0/1158.13".
bool IsVersion(std::string_view text) {
    // Only the characters and the leading digit are checked, so shapes such as "1..2/" also pass.
    return !text.empty() && text.find_first_not_of("0123456789./") == std::string_view::npos &&
           std::isdigit(static_cast<unsigned char>(text.front()));
}

// Only what looks like a date and a version: anything else is damage.
void ReadHeader(std::string_view line, HostLog& log) {
    // Called only after IsHeader found kBuild, so the find here never returns npos. With "(build
    // May  3 2022, v1.0.1436.31)", inside becomes "May  3 2022, v1.0.1436.31", which splits into
    // build "May  3 2022" and version "1.0.1436.31".
    std::string_view inside = line.substr(line.find(kBuild) + kBuild.size());
    // Without a ')', the rest of the line is kept.
    inside = inside.substr(0, inside.find(')'));
    // The last ", v" is taken, so a ", v" within the build text stays part of the build.
    const std::size_t comma = inside.rfind(", v");
    // With no comma, substr up to npos keeps the whole of inside as the build.
    const std::string_view build = inside.substr(0, comma);
    if (IsPrintableAscii(build)) {
        log.hookBuild = std::string(build);
    }
    if (comma == std::string_view::npos) {
        return;
    }
    const std::string_view version = inside.substr(comma + 3);
    if (IsVersion(version)) {
        log.hookVersion = std::string(version);
        // This host's header gives only one version, which serves both as the hook's version and
        // as the host's version.
        log.hostVersion = log.hookVersion;
    }
}

// "Build: Tue Jul 16 14:38:59 2024 Version: 1.9 Tester": the other host's
// build time and its own release.
void ReadV2Build(std::string_view message, HostLog& log) {
    // Called when the message starts with kV2Build. From "Build: Tue Jul 16 14:38:59 2024 Version:
    // 1.9 Tester", build becomes "Tue Jul 16 14:38:59 2024" and the version becomes "1.9", cut at
    // the space before "Tester". hookVersion is never set on this path.
    message.remove_prefix(kV2Build.size());
    const std::size_t at = message.find(kV2Version);
    const std::string_view build = TrimBlanks(message.substr(0, at));
    if (IsPrintableAscii(build)) {
        log.hookBuild = std::string(build);
    }
    if (at == std::string_view::npos) {
        return;
    }
    std::string_view version = message.substr(at + kV2Version.size());
    version = version.substr(0, version.find(' '));
    if (IsVersion(version)) {
        log.hostVersion = std::string(version);
    }
}

// The hash after "0x": one to sixteen hex digits.
std::optional<std::uint64_t> NativeHash(std::string_view text) {
    // The leading hex digits are counted, with min turning npos into the whole length. Sixteen
    // digits fill 64 bits exactly, so seventeen or more are rejected rather than overflow. Since
    // every counted character is a hex digit, from_chars reads them all.
    const std::size_t digits = std::min(text.find_first_not_of(kHexDigits), text.size());
    if (digits == 0 || digits > 16) {
        return std::nullopt;
    }
    std::uint64_t hash = 0;
    std::from_chars(text.data(), text.data() + digits, hash, 16);
    return hash;
}

// The failure is laid to the script whose thread last started before this line, as far as the
// log's order shows. ours holds only when the hash parsed and appears in natives::kCalledNatives.
// A message with neither marker keeps the kind that HostFailure starts with.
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

HostFailure Exception(std::size_t number, std::string_view line, std::string_view script,
                      std::string_view moduleName) {
    HostFailure exception;
    exception.line = number;
    exception.text = line;
    exception.kind = FailureKind::Exception;
    exception.script = script;
    // Unlike Failure, the script here is the one the exception line itself names, and ours
    // compares it with moduleName, ignoring case.
    exception.ours = EqualsIgnoringCase(script, moduleName);
    return exception;
}

// "[Error] ...", "[FATAL] ...": the other host's failures.
bool IsV2Failure(std::string_view message) {
    // Each tag is compared case-insensitively with the start of the message, so "[Error] [Invoker]
    // ..." matches "[error]". The size check keeps a message shorter than a tag from being
    // compared as a whole.
    for (const std::string_view tag : {"[error]", "[fatal]", "[critical]"}) {
        if (message.size() >= tag.size() &&
            EqualsIgnoringCase(message.substr(0, tag.size()), tag)) {
            return true;
        }
    }
    return false;
}

// Used only to guess which host wrote a log in which no start was found.
bool IsScriptHookLine(std::string_view line, std::string_view message) {
    return IsHeader(line) || message.starts_with("INIT: ") || message.starts_with("CORE: ") ||
           message.starts_with(kFatal) || message.starts_with("ERROR");
}

bool IsV2Line(std::string_view message) {
    return message.starts_with("[INIT] ") || message.starts_with("[SCRIPTS] ") ||
           IsV2Failure(message) ||
           (message.starts_with(kV2Build) && message.find(kV2Version) != std::string_view::npos);
}

// Where the last game start begins, and which host wrote it. A header and
// the "INIT: Started" after it are one start.
struct LastStart {
    // The byte offset in text where the last start's line begins; 0 reads the whole text.
    std::size_t offset = 0;
    // That line's number, counted from the first number passed to FindLastStart.
    std::size_t line = 1;
    // The number of starts found; a header together with the "INIT: Started" that follows it
    // counts once.
    std::size_t starts = 0;
    HostKind host = HostKind::Unknown;
};

// headerOpen stays true from a header until the next "INIT: Started", which then does not count
// again. For example, header, "INIT: Started", "INIT: Started" gives starts 2: the header counts
// once, the first "INIT: Started" is absorbed, and the second counts.
LastStart FindLastStart(std::string_view text, std::size_t first) {
    LastStart last{0, first, 0, HostKind::Unknown};
    HostKind seen = HostKind::Unknown;  // of any line, for a log whose start was cut off
    bool headerOpen = false;
    Lines lines(text, first);
    std::size_t offset = 0;
    // offset is updated after each line's body and before the next call to Next, so inside the
    // body it is where the current line begins in text.
    for (std::string_view line; lines.Next(line); offset = lines.offset()) {
        const std::string_view message = SplitEntry(line).message;
        const bool header = IsHeader(line);
        const bool begins = header || (message.starts_with(kStarted) && !headerOpen) ||
                            message.starts_with(kV2Started);
        if (message.starts_with(kStarted)) {
            headerOpen = false;
        }
        if (begins) {
            last.offset = offset;
            last.line = lines.number();
            ++last.starts;
            last.host =
                message.starts_with(kV2Started) ? HostKind::ScriptHookV2 : HostKind::ScriptHook;
            headerOpen = header;
        }
        if (IsScriptHookLine(line, message)) {
            seen = HostKind::ScriptHook;
        } else if (IsV2Line(message)) {
            seen = HostKind::ScriptHookV2;
        }
    }
    // With no start found, offset stays 0 and line stays first, so the whole text is read in the
    // format of the last recognised line, or not at all if none was recognised.
    if (last.starts == 0) {
        last.host = seen;
    }
    return last;
}

// What one start of Script Hook RDR2 showed.
class ScriptHookStart {
  public:
    // moduleName is kept as a view, so the caller's string must outlive this object.
    ScriptHookStart(HostLog& log, std::string_view moduleName)
        : log_(log), moduleName_(moduleName) {}

    void Read(std::string_view line, std::size_t number) {
        const Entry entry = SplitEntry(line);
        const std::string_view message = entry.message;
        // A header marks a start but carries no time; startTime comes only from "INIT: Started".
        if (IsHeader(line)) {
            ReadHeader(line, log_);
            started_ = true;
        } else if (message.starts_with(kStarted)) {
            started_ = true;
            log_.startTime = entry.time;
        } else if (const auto name = QuotedName(message, kRegistering)) {
            shown_ = true;
            log_.scripts.emplace_back(*name);
            // Each registration under the module's name, case ignored, adds one, so a module
            // registered twice counts 2.
            log_.moduleRegistrations += EqualsIgnoringCase(*name, moduleName_) ? 1 : 0;
        } else if (const auto script = LaunchedScript(message)) {
            shown_ = true;
            lastLaunched_ = *script;
            // Once any launch of the module is seen, launched_ stays true for the rest of the
            // start.
            launched_ = launched_ || EqualsIgnoringCase(*script, moduleName_);
        } else if (const auto crashed = QuotedName(message, kException)) {
            log_.exceptions.push_back(Exception(number, line, *crashed, moduleName_));
        } else if (message.starts_with(kFatal)) {
            log_.failures.push_back(Failure(number, line, message, lastLaunched_));
        }
        // This check is separate from the branches above and case-sensitive. Any line holding
        // "FATAL" or "ERROR" anywhere overwrites the fields, so they end up holding the last such
        // line of the start.
        if (line.find("FATAL") != std::string_view::npos ||
            line.find("ERROR") != std::string_view::npos) {
            log_.failureLine = number;
            log_.failureText = line;
        }
    }

    // Launched outranks Registered, which outranks NotRegistered. A start that showed none of
    // these leaves module as HostLog began it.
    void Finish() {
        if (launched_) {
            log_.module = ModuleInLog::Launched;
        } else if (log_.moduleRegistrations > 0) {
            log_.module = ModuleInLog::Registered;
        } else if (started_ || shown_) {
            log_.module = ModuleInLog::NotRegistered;
        }
    }

  private:
    HostLog& log_;
    std::string_view moduleName_;
    bool started_ = false;
    bool shown_ = false;  // the host registered or ran any script
    bool launched_ = false;
    // Owned as a copy, so it outlives the line it came from.
    std::string lastLaunched_;
};

// The file a path names, after its last separator.
std::string_view FileNameOf(std::string_view path) {
    // Both separators count. A path with neither is returned as it stands.
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// What one start of Script Hook RDR2 V2 showed. It registers nothing aloud:
// a script shows when its thread starts, and a loaded save starts every
// script again, which is no new game start.
class ScriptHookV2Start {
  public:
    ScriptHookV2Start(HostLog& log, std::string_view moduleName)
        : log_(log), moduleName_(moduleName) {}

    // Each V2 failure line also becomes failureLine and failureText, so the last one wins.
    void Read(std::string_view line, std::size_t number) {
        const Entry entry = SplitEntry(line);
        const std::string_view message = entry.message;
        if (message.starts_with(kV2Started)) {
            started_ = true;
            log_.startTime = entry.time;
        } else if (message.starts_with(kV2Build)) {
            ReadV2Build(message, log_);
        } else if (const auto path = StartedScript(message)) {
            Started(*path);
        } else if (IsV2Failure(message)) {
            log_.failures.push_back(Failure(number, line, message, lastLaunched_));
            log_.failureLine = number;
            log_.failureText = line;
        }
    }

    // This host has no Registered state: Started counts a registration and a launch as the same
    // event.
    void Finish() {
        if (launched_) {
            log_.module = ModuleInLog::Launched;
        } else if (started_ || !log_.scripts.empty()) {
            log_.module = ModuleInLog::NotRegistered;
        }
    }

  private:
    // "[SCRIPTS] Starting audiotest thread for D:\Games\RDR2\Banking.asi with
    // Id 49": the path, when it names a file; the host's own threads, such as
    // ScriptHook::LuaManager::QueueTick, start the same way.
    static std::optional<std::string_view> StartedScript(std::string_view message) {
        // From "[SCRIPTS] Starting audiotest thread for D:\Games\RDR2\Banking.asi with Id 49", the
        // text after " thread for " is cut at the last " with Id ", giving
        // "D:\Games\RDR2\Banking.asi". Its name "Banking.asi" holds a dot and no "::", so that
        // path is returned.
        if (!message.starts_with(kV2Starting)) {
            return std::nullopt;
        }
        const std::size_t at = message.find(kV2ThreadFor);
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view path = message.substr(at + kV2ThreadFor.size());
        // Without " with Id ", rfind gives npos and the rest of the line is kept.
        path = path.substr(0, path.rfind(kV2WithId));
        const std::string_view name = FileNameOf(path);
        if (name.find('.') == std::string_view::npos || name.find("::") != std::string_view::npos) {
            return std::nullopt;
        }
        return path;
    }

    // lastLaunched_ moves on every start, even a repeat. A script is added only the first time its
    // lower-cased full path is seen, so a loaded save's second start of the same file adds
    // nothing, while the same name in another folder is added again.
    void Started(std::string_view path) {
        const std::string_view name = FileNameOf(path);
        lastLaunched_ = name;
        if (!paths_.insert(AsciiLower(path)).second) {
            return;
        }
        log_.scripts.emplace_back(name);
        if (EqualsIgnoringCase(name, moduleName_)) {
            ++log_.moduleRegistrations;
            launched_ = true;
        }
    }

    HostLog& log_;
    std::string_view moduleName_;
    bool started_ = false;
    bool launched_ = false;
    std::string lastLaunched_;
    // The lower-cased full path of each script started so far in this start.
    std::set<std::string> paths_;
};

// Lines numbers from first, so the numbers passed to Read continue from where the last start was
// found.
template <typename Start>
void ReadStart(std::string_view text, std::size_t first, std::string_view moduleName,
               HostLog& log) {
    Start start(log, moduleName);
    Lines lines(text, first);
    for (std::string_view line; lines.Next(line);) {
        start.Read(line, lines.number());
    }
    start.Finish();
}

// Of a log in UTF-8 without a byte order mark, whose first line is the
// file's line first: only the last game start counts.
HostLog ParseText(std::string_view text, std::size_t first, std::string_view moduleName) {
    HostLog log;
    const LastStart last = FindLastStart(text, first);
    log.host = last.host;
    log.startsInFile = last.starts;
    // Only the text from the last start on is read, so an earlier start's lines set nothing.
    const std::string_view start = text.substr(last.offset);
    switch (last.host) {
        case HostKind::ScriptHook:
            ReadStart<ScriptHookStart>(start, last.line, moduleName, log);
            break;
        case HostKind::ScriptHookV2:
            ReadStart<ScriptHookV2Start>(start, last.line, moduleName, log);
            break;
        // Only host and startsInFile are set; the log says nothing that can be read.
        case HostKind::Unknown:
            break;
    }
    return log;
}

}  // namespace

HostLog ParseHostLog(std::string_view bytes, std::string_view moduleName) {
    return ParseText(LogText(bytes), 1, moduleName);
}

HostLog ReadHostLog(FileAccess& files, const std::filesystem::path& folder,
                    const FolderEntry& entry, std::string_view moduleName) {
    const std::filesystem::path file = folder / entry.name;
    std::optional<FileFacts> facts;
    std::optional<std::string> whole;
    std::optional<LogTail> tail;
    // For anything that is not a file, nothing is read, and readable ends up false.
    if (entry.kind == EntryKind::File) {
        facts = files.Facts(file);
        // A file of exactly kHostLogLimit, or one whose facts could not be read, is read whole.
        if (facts && facts->size > kHostLogLimit) {
            tail = ReadLogTail(files, file, facts->size, kHostLogLimit);
        } else {
            whole = files.ReadWhole(file);
        }
    }
    HostLog log;
    if (tail) {
        log = ParseText(tail->text, tail->firstLine, moduleName);
    } else if (whole) {
        log = ParseHostLog(*whole, moduleName);
    }
    // Set after parsing because ParseText leaves file, readable and modified as HostLog starts
    // them.
    log.file = PathText(entry.name);
    // Readable when either read returned text; modified stays empty when the facts could not be
    // read.
    log.readable = tail || whole;
    log.truncated = tail.has_value();
    log.modified = facts ? facts->modified : std::nullopt;
    return log;
}

}  // namespace ostrelle::tool

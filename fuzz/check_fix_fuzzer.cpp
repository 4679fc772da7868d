// `ostrelle check`, `check --fix` and `check --fix --dry-run` on arbitrary
// file contents: whatever a player's file holds, the tool reports on it and
// fixes it without a crash, the fixes come to rest without losing a name the
// module read, and the dry run's diff, applied, makes the fixed file.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "config/configuration.h"
#include "fuzz_support.h"
#include "ostrelle/check/check_reading.h"
#include "ostrelle/check/check_report.h"
#include "ostrelle/fix/fix.h"
#include "ostrelle/fix/unified_diff.h"
#include "platform/memory_error_output.h"
#include "platform/memory_file_system.h"
#include "tools/ostrelle/support/meant_names.h"

namespace {

using fuzzing::Require;
using tool_testing::MeantNames;

// LF count plus one: "a\nb\n" gives 3 lines, so a trailing LF adds an empty last line a finding
// may name.
std::size_t LineCount(const std::string& bytes) {
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
}

// The lines of text, with or without their LF.
std::vector<std::string_view> Split(std::string_view text, bool keepLineFeeds) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // With no LF left, find gives npos, and min turns it into the end, so a last line without
        // LF is taken whole.
        const std::size_t lineFeed = std::min(text.find('\n'), text.size());
        lines.push_back(
            text.substr(0, keepLineFeeds ? std::min(lineFeed + 1, text.size()) : lineFeed));
        text.remove_prefix(std::min(lineFeed + 1, text.size()));
    }
    return lines;
}

// "a,b", or "a" for one line, after the mark.
bool ReadRange(std::string_view& text, char mark, std::size_t& start, std::size_t& count) {
    if (!text.starts_with(mark)) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto read = std::from_chars(text.data() + 1, end, start);
    count = 1;
    // The count is read only when a comma follows the start.
    if (read.ec == std::errc() && read.ptr != end && *read.ptr == ',') {
        read = std::from_chars(read.ptr + 1, end, count);
    }
    text.remove_prefix(static_cast<std::size_t>(read.ptr - text.data()));
    return read.ec == std::errc();
}

struct Hunk {
    std::size_t oldStart = 0;
    std::size_t oldCount = 0;
    std::size_t newStart = 0;
    std::size_t newCount = 0;

    // Lines before the hunk: a range of no lines names the line before it.
    std::size_t OldBefore() const { return oldCount == 0 ? oldStart : oldStart - 1; }
    std::size_t NewBefore() const { return newCount == 0 ? newStart : newStart - 1; }
};

// "@@ -a,b +c,d @@"
bool ReadHeader(std::string_view text, Hunk& hunk) {
    if (!text.starts_with("@@ ")) {
        return false;
    }
    text.remove_prefix(3);
    if (!ReadRange(text, '-', hunk.oldStart, hunk.oldCount) || !text.starts_with(' ')) {
        return false;
    }
    text.remove_prefix(1);
    // A start of 0 is allowed only with count 0, the empty range at the top of the file; the rest
    // must be exactly " @@", with no section text after it.
    return ReadRange(text, '+', hunk.newStart, hunk.newCount) && text == " @@" &&
           (hunk.oldStart > 0 || hunk.oldCount == 0) && (hunk.newStart > 0 || hunk.newCount == 0);
}

// The file the unified diff makes of before, applied strictly: each hunk
// where its header says, every kept and removed line with the bytes of
// before; nothing when the diff is not one of before.
std::optional<std::string> Applied(std::string_view before, std::string_view diff) {
    // Lines of before keep their LF so they are copied and compared byte for byte; diff lines drop
    // it.
    const std::vector<std::string_view> old = Split(before, true);
    const std::vector<std::string_view> lines = Split(diff, false);
    // The two file header lines must come first, with at least one line after them.
    if (lines.size() < 3 || !lines[0].starts_with("--- ") || !lines[1].starts_with("+++ ")) {
        return std::nullopt;
    }
    std::string after;
    std::size_t oldDone = 0;
    std::size_t newDone = 0;
    std::size_t at = 2;
    while (at < lines.size()) {
        Hunk hunk;
        // Hunks must move forward, stay inside before and agree on the new side: after old 5 and
        // new 6 are done, a hunk at -9 +10 has 8 and 9 lines before it, and 9 == 6 + (8 - 5).
        if (!ReadHeader(lines[at++], hunk) || hunk.OldBefore() < oldDone ||
            hunk.OldBefore() > old.size() ||
            hunk.NewBefore() != newDone + (hunk.OldBefore() - oldDone)) {
            return std::nullopt;
        }
        // Unchanged lines between hunks are copied as they are and count on both sides.
        for (; oldDone < hunk.OldBefore(); ++oldDone, ++newDone) {
            after += old[oldDone];
        }
        std::size_t removed = 0;
        std::size_t added = 0;
        while (at < lines.size() && !lines[at].starts_with("@@ ")) {
            const std::string_view entry = lines[at++];
            // An empty diff line has no mark and is rejected.
            const char mark = entry.empty() ? '?' : entry[0];
            if (mark != ' ' && mark != '-' && mark != '+') {
                return std::nullopt;
            }
            std::string line(entry.substr(1));
            // The marker says this line had no LF, so none is added back.
            if (at < lines.size() && lines[at] == "\\ No newline at end of file") {
                ++at;
            } else {
                line += '\n';
            }
            // Kept and removed lines must match before exactly, LF included, in order.
            if (mark != '+') {
                if (oldDone == old.size() || old[oldDone] != line) {
                    return std::nullopt;
                }
                ++oldDone;
                ++removed;
            }
            if (mark != '-') {
                after += line;
                ++newDone;
                ++added;
            }
        }
        // The body must hold just as many lines as the header's counts.
        if (removed != hunk.oldCount || added != hunk.newCount) {
            return std::nullopt;
        }
    }
    // Everything of before after the last hunk is kept as it is.
    for (; oldDone < old.size(); ++oldDone) {
        after += old[oldDone];
    }
    return after;
}

}  // namespace

// Each input is taken as the whole configuration file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(fuzzing::AsBytes(data, size));
    ostrelle::MemoryFileSystem files;
    // The module's own load reads the bytes from an in-memory file system, with errors kept in
    // memory.
    files.Put(ostrelle::kConfigurationFile, bytes);
    ostrelle::MemoryErrorOutput errors;
    const ostrelle::Configuration loaded = ostrelle::ReadConfiguration(files, errors);
    const ostrelle::tool::ConfigurationReading reading =
        ostrelle::tool::ReadConfigurationBytes(bytes);
    // The check must agree with the module's load on the switch and the names.
    Require(reading.verdict.enabled == loaded.enabled &&
                reading.verdict.weaponNames == loaded.weaponNames,
            "the check reads the file as a load of the module does");
    const ostrelle::tool::CheckReport report = ostrelle::tool::CheckBytes("Ostrelle.ini", bytes);
    for (const ostrelle::tool::Finding& finding : report.findings) {
        // A finding's line may be at most the count from LineCount, which includes an empty line
        // after a final LF.
        Require(finding.line <= LineCount(bytes), "a finding is about a line of the file");
        Require(!ostrelle::tool::CodeName(finding.code).empty() && !finding.message.empty() &&
                    !finding.fix.empty(),
                "a finding has a code, a message and a fix");
    }
    Require(!ostrelle::tool::FormatReport(report).empty(), "the report is written");
    Require(!ostrelle::tool::FormatReportJson(report).empty(), "the JSON report is written");
    // A file the fixer declines ends the input here, after the report checks.
    if (ostrelle::tool::WhyNotFixable(bytes)) {
        return 0;
    }
    const ostrelle::tool::FixedText fixed = ostrelle::tool::FixBytes(bytes);
    Require(fixed.settled, "the fixes come to rest within the rounds");
    // The list of fixes is empty exactly when the bytes are unchanged.
    Require(fixed.made.empty() == (fixed.bytes == bytes), "a fix changes the file");
    Require(!ostrelle::tool::WhyNotFixable(fixed.bytes), "a fixed file can be fixed again");
    const std::set<std::string> before = MeantNames(report);
    const std::set<std::string> after =
        MeantNames(ostrelle::tool::CheckBytes("Ostrelle.ini", fixed.bytes));
    // Both sets are ordered, so includes checks that every name meant before the fix is still
    // meant after it.
    Require(std::includes(after.begin(), after.end(), before.begin(), before.end()),
            "no name the module read is lost");
    // Only files with some LF and no CR at all are held to keeping LF ends.
    if (bytes.find('\n') != std::string::npos && bytes.find('\r') == std::string::npos) {
        Require(fixed.bytes.find('\r') == std::string::npos, "a file of LF line ends keeps them");
    }
    const std::string diff =
        ostrelle::tool::UnifiedDiff("Ostrelle.ini", bytes, fixed.bytes, fixed.origins);
    Require(diff.empty() == (fixed.bytes == bytes), "the dry run shows a diff when --fix changes");
    if (!diff.empty()) {
        // Applied gives nullopt for a malformed diff, which never equals the fixed bytes, so that
        // fails too.
        Require(Applied(bytes, diff) == fixed.bytes, "the diff, applied, makes the fixed file");
    }
    return 0;
}

#include "ostrelle/fix/unified_diff.h"

#include <algorithm>
#include <limits>

#include "ostrelle/common/text.h"

namespace ostrelle::tool {
namespace {

constexpr std::size_t kContext = 3;
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Each line with its LF, when it has one.
std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        lines.push_back(TakeLine(bytes));
    }
    return lines;
}

struct Kept {
    std::size_t before = 0;  // from 0
    std::size_t after = 0;
};

// Of the lines of after that are copies of their origin, the most whose
// places in before rise with their places in after: a longest increasing
// subsequence, found by patience in n log n.
std::vector<Kept> KeptLines(const std::vector<std::string_view>& before,
                            const std::vector<std::string_view>& after,
                            const std::vector<std::size_t>& origins) {
    std::vector<Kept> copies;
    for (std::size_t j = 0; j < after.size() && j < origins.size(); ++j) {
        const std::size_t origin = origins[j];
        if (origin >= 1 && origin <= before.size() && before[origin - 1] == after[j]) {
            copies.push_back({origin - 1, j});
        }
    }
    // tails[k]: the copy that ends the run of length k + 1 with the lowest
    // line of before found so far; each copy links to the one before it in
    // its run.
    std::vector<std::size_t> tails;
    std::vector<std::size_t> previous(copies.size(), kNone);
    for (std::size_t c = 0; c < copies.size(); ++c) {
        const auto at = std::lower_bound(
            tails.begin(), tails.end(), copies[c].before,
            [&](std::size_t tail, std::size_t line) { return copies[tail].before < line; });
        if (at != tails.begin()) {
            previous[c] = *(at - 1);
        }
        if (at == tails.end()) {
            tails.push_back(c);
        } else {
            *at = c;
        }
    }
    std::vector<Kept> kept;
    for (std::size_t c = tails.empty() ? kNone : tails.back(); c != kNone; c = previous[c]) {
        kept.push_back(copies[c]);
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

// Lines oldBegin to oldEnd of before went, and newBegin to newEnd of after
// came in their place; the lines between two changes stay.
struct Change {
    std::size_t oldBegin = 0;
    std::size_t oldEnd = 0;
    std::size_t newBegin = 0;
    std::size_t newEnd = 0;
};

// The changes around the kept lines, in order; none is empty.
std::vector<Change> Changes(std::size_t oldSize, std::size_t newSize,
                            const std::vector<Kept>& kept) {
    std::vector<Change> changes;
    std::size_t oldAt = 0;
    std::size_t newAt = 0;
    const auto changeUpTo = [&](std::size_t oldEnd, std::size_t newEnd) {
        if (oldEnd > oldAt || newEnd > newAt) {
            changes.push_back({oldAt, oldEnd, newAt, newEnd});
        }
    };
    for (const Kept& line : kept) {
        changeUpTo(line.before, line.after);
        oldAt = line.before + 1;
        newAt = line.after + 1;
    }
    changeUpTo(oldSize, newSize);
    return changes;
}

// GNU diff's form: "start,count", "start" alone for one line, and for none
// the line before the place.
std::string Range(std::size_t linesBefore, std::size_t count) {
    if (count == 1) {
        return std::to_string(linesBefore + 1);
    }
    return std::to_string(count == 0 ? linesBefore : linesBefore + 1) + ',' + std::to_string(count);
}

void AppendLines(char mark, const std::vector<std::string_view>& lines, std::size_t begin,
                 std::size_t end, std::string& out) {
    for (std::size_t at = begin; at < end; ++at) {
        out += mark;
        out += lines[at];
        if (!lines[at].ends_with('\n')) {
            out += "\n\\ No newline at end of file\n";
        }
    }
}

}  // namespace

std::string UnifiedDiff(std::string_view name, std::string_view before, std::string_view after,
                        const std::vector<std::size_t>& origins) {
    if (before == after) {
        return {};
    }
    const std::vector<std::string_view> oldLines = Lines(before);
    const std::vector<std::string_view> newLines = Lines(after);
    const std::vector<Change> changes =
        Changes(oldLines.size(), newLines.size(), KeptLines(oldLines, newLines, origins));

    std::string out = "--- " + std::string(name) + "\n+++ " + std::string(name) + '\n';
    for (std::size_t first = 0; first < changes.size();) {
        // Changes with no more than twice the context between them share a
        // hunk; between hunks there is more, so their context never meets.
        std::size_t last = first;
        while (last + 1 < changes.size() &&
               changes[last + 1].oldBegin - changes[last].oldEnd <= 2 * kContext) {
            ++last;
        }
        const Change& a = changes[first];
        const Change& b = changes[last];
        const std::size_t lead = std::min(kContext, a.oldBegin);
        const std::size_t trail = std::min(kContext, oldLines.size() - b.oldEnd);
        const std::size_t oldStart = a.oldBegin - lead;
        const std::size_t newStart = a.newBegin - lead;
        out += "@@ -" + Range(oldStart, b.oldEnd + trail - oldStart) + " +" +
               Range(newStart, b.newEnd + trail - newStart) + " @@\n";
        AppendLines(' ', oldLines, oldStart, a.oldBegin, out);
        for (std::size_t c = first; c <= last; ++c) {
            AppendLines('-', oldLines, changes[c].oldBegin, changes[c].oldEnd, out);
            AppendLines('+', newLines, changes[c].newBegin, changes[c].newEnd, out);
            const std::size_t same = c < last ? changes[c + 1].oldBegin : b.oldEnd + trail;
            AppendLines(' ', oldLines, changes[c].oldEnd, same, out);
        }
        first = last + 1;
    }
    return out;
}

}  // namespace ostrelle::tool

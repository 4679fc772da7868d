#include "unified_diff.h"

#include <algorithm>
#include <limits>

namespace ostrelle::tool {
namespace {

constexpr std::size_t kContext = 3;
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Each line with its LF, when it has one.
std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t length = std::min(bytes.find('\n'), bytes.size() - 1) + 1;
        lines.push_back(bytes.substr(0, length));
        bytes.remove_prefix(length);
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

struct Step {
    char mark;  // ' ' kept, '-' removed, '+' added, as the diff writes them
    std::string_view line;
};

// Between two kept lines, what goes and then what comes, as diff orders a
// change.
std::vector<Step> Steps(const std::vector<std::string_view>& before,
                        const std::vector<std::string_view>& after, const std::vector<Kept>& kept) {
    std::vector<Step> steps;
    steps.reserve(before.size() + after.size());
    std::size_t i = 0;
    std::size_t j = 0;
    const auto changeUpTo = [&](std::size_t toBefore, std::size_t toAfter) {
        for (; i < toBefore; ++i) {
            steps.push_back({'-', before[i]});
        }
        for (; j < toAfter; ++j) {
            steps.push_back({'+', after[j]});
        }
    };
    for (const Kept& line : kept) {
        changeUpTo(line.before, line.after);
        steps.push_back({' ', before[i]});
        ++i;
        ++j;
    }
    changeUpTo(before.size(), after.size());
    return steps;
}

// GNU diff's form: "start,count", "start" alone for one line, and for none
// the line before the place.
std::string Range(std::size_t linesBefore, std::size_t count) {
    if (count == 1) {
        return std::to_string(linesBefore + 1);
    }
    return std::to_string(count == 0 ? linesBefore : linesBefore + 1) + ',' + std::to_string(count);
}

// Steps begin to end, after oldBefore lines of before and newBefore of after.
struct Hunk {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t oldBefore = 0;
    std::size_t newBefore = 0;
    std::size_t oldCount = 0;
    std::size_t newCount = 0;
};

void AppendHunk(const std::vector<Step>& steps, const Hunk& hunk, std::string& out) {
    out += "@@ -" + Range(hunk.oldBefore, hunk.oldCount) + " +" +
           Range(hunk.newBefore, hunk.newCount) + " @@\n";
    for (std::size_t k = hunk.begin; k < hunk.end; ++k) {
        out += steps[k].mark;
        out += steps[k].line;
        if (!steps[k].line.ends_with('\n')) {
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
    const std::vector<Step> steps =
        Steps(oldLines, newLines, KeptLines(oldLines, newLines, origins));
    const auto kept = [&](std::size_t k) { return k < steps.size() && steps[k].mark == ' '; };

    std::string out = "--- " + std::string(name) + "\n+++ " + std::string(name) + '\n';
    // Lines of each file before steps[done]; every step from done to the next
    // change keeps a line.
    std::size_t done = 0;
    std::size_t oldDone = 0;
    std::size_t newDone = 0;
    while (true) {
        std::size_t change = done;
        while (kept(change)) {
            ++change;
        }
        if (change == steps.size()) {
            return out;
        }
        const std::size_t begin = change - std::min(kContext, change - done);
        // Changes with no more than twice the context between them share a hunk.
        std::size_t end = change;
        while (true) {
            while (end < steps.size() && !kept(end)) {
                ++end;
            }
            std::size_t same = 0;
            while (kept(end + same)) {
                ++same;
            }
            if (end + same == steps.size() || same > 2 * kContext) {
                end += std::min(same, kContext);
                break;
            }
            end += same;
        }
        Hunk hunk{begin, end, oldDone + (begin - done), newDone + (begin - done), 0, 0};
        for (std::size_t k = begin; k < end; ++k) {
            hunk.oldCount += steps[k].mark != '+' ? 1 : 0;
            hunk.newCount += steps[k].mark != '-' ? 1 : 0;
        }
        AppendHunk(steps, hunk, out);
        oldDone = hunk.oldBefore + hunk.oldCount;
        newDone = hunk.newBefore + hunk.newCount;
        done = end;
    }
}

}  // namespace ostrelle::tool

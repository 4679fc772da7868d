#include "diff_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ostrelle/fix/unified_diff.h"

namespace bench {
namespace {

// A file of n CR LF lines and what --fix could make of it, with the origin
// of each line: every tenth line removed (a later copy of a name), every
// 50th rewritten in its place (a header in the wrong case), and every 1000th
// moved to the top (a stray switch under [General]), so that the kept lines
// do not all stand in order.
struct Edited {
    std::string before;
    std::string after;
    std::vector<std::size_t> origins;
    std::size_t removed = 0;  // lines the diff must show as removed
};

Edited Edit(std::size_t lines) {
    Edited edited;
    std::string moved;
    std::vector<std::size_t> movedOrigins;
    std::string rest;
    std::vector<std::size_t> restOrigins;
    for (std::size_t line = 1; line <= lines; ++line) {
        const std::string text = "WEAPON_NAME_" + std::to_string(line) + "\r\n";
        edited.before += text;
        if (line % 1000 == 0) {
            moved += text;
            movedOrigins.push_back(line);
            ++edited.removed;
        } else if (line % 10 == 0) {
            ++edited.removed;
        } else if (line % 50 == 25) {
            rest += "weapon_name_" + std::to_string(line) + "\r\n";
            restOrigins.push_back(line);
            ++edited.removed;
        } else {
            rest += text;
            restOrigins.push_back(line);
        }
    }
    edited.after = moved + rest;
    edited.origins = movedOrigins;
    edited.origins.insert(edited.origins.end(), restOrigins.begin(), restOrigins.end());
    return edited;
}

std::size_t RemovedLines(const std::string& diff) {
    std::size_t removed = 0;
    for (std::size_t at = diff.find("\n-"); at != std::string::npos;
         at = diff.find("\n-", at + 1)) {
        ++removed;
    }
    return removed;
}

void Diff(benchmark::State& state) {
    const Edited edited = Edit(static_cast<std::size_t>(state.range(0)));
    const std::string diff =
        ostrelle::tool::UnifiedDiff("bench.ini", edited.before, edited.after, edited.origins);
    // The header's "--- " follows no line feed; every removed line does.
    if (RemovedLines(diff) != edited.removed) {
        state.SkipWithError("the diff does not remove exactly the lines the edit removed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ostrelle::tool::UnifiedDiff("bench.ini", edited.before, edited.after, edited.origins));
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(edited.before.size() + edited.after.size()));
}

}  // namespace

void RegisterDiffBenchmarks() {
    benchmark::RegisterBenchmark("dry-run-diff", Diff)
        ->Arg(12500)
        ->Arg(25000)
        ->Arg(50000)
        ->Arg(100000)
        ->Arg(200000)
        ->Complexity()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace bench

#include "fix_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/fix/fix.h"

namespace bench {
namespace {

// A [weapons] header the list reader misses and a key under it, then the list
// proper: neither of the first two has one clear fix, so --fix leaves them.
constexpr std::string_view kHead =
    "[General]\r\nENABLED=1\r\n[weapons]\r\nList=\r\nA=1\r\n[Weapons]\r\nList=\r\n";
constexpr std::string_view kName = "WEAPON_REPEATER_CARBINE";
constexpr std::string_view kRemark = "; rI";

// The same name, a remark after it, on every line: each line has its remark
// moved above it, and each but the first is removed as a later copy.
std::string RemarksFile(std::size_t lines) {
    const std::string line = std::string(kName) + " " + std::string(kRemark) + "\r\n";
    std::string text(kHead);
    text.reserve(kHead.size() + lines * line.size());
    for (std::size_t i = 0; i < lines; ++i) {
        text += line;
    }
    return text;
}

std::string Fixed(std::size_t lines) {
    const std::string remark = std::string(kRemark) + "\r\n";
    std::string text = std::string(kHead) + remark + std::string(kName) + "\r\n";
    for (std::size_t i = 1; i < lines; ++i) {
        text += remark;
    }
    return text;
}

std::size_t CountCode(const std::vector<ostrelle::tool::AppliedFix>& made, std::string_view code) {
    return static_cast<std::size_t>(
        std::count_if(made.begin(), made.end(), [&](const ostrelle::tool::AppliedFix& fix) {
            return ostrelle::tool::CodeName(fix.code) == code;
        }));
}

bool FixesAll(const ostrelle::tool::FixedText& result, std::size_t lines) {
    return result.settled && CountCode(result.made, "remark-in-name") == lines &&
           CountCode(result.made, "duplicate-name") == lines - 1 &&
           result.made.size() == 2 * lines - 1 && result.bytes == Fixed(lines);
}

void Fix(benchmark::State& state) {
    const auto lines = static_cast<std::size_t>(state.range(0));
    const std::string text = RemarksFile(lines);
    if (!FixesAll(ostrelle::tool::FixBytes(text), lines)) {
        state.SkipWithError("--fix did not move every remark and remove every later copy");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ostrelle::tool::FixBytes(text));
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The line counts of the fix family: 1,000 unless OSTRELLE_BENCH_FIX_LINES
// lists others, as "1000,5000,10000,100000". A --fix that grows with the
// square of its fixes takes minutes at 5,000 lines; one that grows linearly
// takes milliseconds at 100,000.
std::vector<std::int64_t> FixLineCounts() {
    const char* asked = std::getenv("OSTRELLE_BENCH_FIX_LINES");
    if (asked == nullptr || *asked == '\0') {
        return {1000};
    }
    std::vector<std::int64_t> counts;
    for (std::string_view rest = asked; !rest.empty();) {
        const std::string_view item = rest.substr(0, rest.find(','));
        rest.remove_prefix(std::min(rest.size(), item.size() + 1));
        std::int64_t count = 0;
        const char* end = item.data() + item.size();
        const auto [stop, error] = std::from_chars(item.data(), end, count);
        if (error != std::errc{} || stop != end || count < 1) {
            std::fprintf(stderr, "OSTRELLE_BENCH_FIX_LINES: not a line count: %.*s\n",
                         static_cast<int>(item.size()), item.data());
            std::exit(2);
        }
        counts.push_back(count);
    }
    return counts;
}

}  // namespace

// One iteration each: today's --fix takes seconds on 1,000 lines.
//   OSTRELLE_BENCH_FIX_LINES=1000,5000,10000 build/bench/bench/ostrelle_bench
//       --benchmark_filter='^fix/'
void RegisterFixBenchmarks() {
    benchmark::internal::Benchmark* family = benchmark::RegisterBenchmark("fix", Fix);
    for (const std::int64_t lines : FixLineCounts()) {
        family->Arg(lines);
    }
    family->Iterations(1)->Complexity()->Unit(benchmark::kMillisecond);
}

}  // namespace bench

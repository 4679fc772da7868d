#include "memory_bench.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "allocation_counter.h"
#include "ostrelle/check/check.h"
#include "ostrelle/fix/fix.h"

namespace bench {
namespace {

constexpr std::string_view kHead = "[General]\r\nENABLED=1\r\n[Weapons]\r\nList=\r\n";

// A short list, then sections of keys the module never reads, each under a
// comment, until the file has at least size bytes: many small lines.
std::string SectionsFile(std::size_t size) {
    std::string text(kHead);
    text.reserve(size + 512);
    text += "WEAPON_REPEATER_CARBINE\r\nWEAPON_RIFLE_SPRINGFIELD\r\n";
    char line[64];
    for (int section = 1; text.size() < size; ++section) {
        std::snprintf(line, sizeof line, "; section %d\r\n[Section_%06d]\r\n", section, section);
        text += line;
        for (int key = 1; key <= 7; ++key) {
            std::snprintf(line, sizeof line, "Key_%02d = value %02d of Section_%06d\r\n", key, key,
                          section);
            text += line;
        }
    }
    return text;
}

// One name as long as the file: a single line the readers must hold whole.
std::string LongNameFile(std::size_t size) {
    std::string text(kHead);
    text.reserve(kHead.size() + 7 + size + 2);
    text += "WEAPON_";
    text.append(size, 'A');
    text += "\r\n";
    return text;
}

struct Shape {
    const char* name;
    std::string (*make)(std::size_t size);
    std::size_t weapons;  // in the list, as the check reads it
};

constexpr Shape kShapes[] = {{"sections", SectionsFile, 2}, {"long-name", LongNameFile, 1}};

// The file is made before bytes are counted: its own buffer is not among what
// the call adds. The result is checked after the count, once each run.
template <typename Call, typename Expected>
void Peak(benchmark::State& state, const Shape& shape, std::size_t size, Call call,
          Expected expected) {
    const std::string text = shape.make(size);
    long long peak = 0;
    bool asExpected = true;
    for (auto _ : state) {
        StartCountingBytes();
        const auto result = call(text);
        peak = PeakBytesSinceStart();
        StopCountingBytes();
        state.PauseTiming();
        asExpected = asExpected && expected(result, text);
        state.ResumeTiming();
    }
    if (!asExpected) {
        state.SkipWithError("the call did not make of the file what it should");
        return;
    }
    const auto fileBytes = static_cast<double>(text.size());
    state.counters["file_bytes"] = fileBytes;
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["peak_per_file_byte"] = static_cast<double>(peak) / fileBytes;
}

void CheckPeak(benchmark::State& state, const Shape& shape, std::size_t size) {
    Peak(
        state, shape, size,
        [](const std::string& text) { return ostrelle::tool::CheckBytes("bench.ini", text); },
        [&](const ostrelle::tool::CheckReport& report, const std::string&) {
            return report.weapons.size() == shape.weapons;
        });
}

// Neither shape has a slip with one clear fix.
void FixPeak(benchmark::State& state, const Shape& shape, std::size_t size) {
    Peak(
        state, shape, size, [](const std::string& text) { return ostrelle::tool::FixBytes(text); },
        [](const ostrelle::tool::FixedText& result, const std::string& text) {
            return result.settled && result.made.empty() && result.bytes == text;
        });
}

// 20 MB unless OSTRELLE_BENCH_MEMORY_MB asks for another size, as 200.
std::size_t FileMegabytes() {
    const char* asked = std::getenv("OSTRELLE_BENCH_MEMORY_MB");
    if (asked == nullptr || *asked == '\0') {
        return 20;
    }
    const std::string_view text = asked;
    std::size_t megabytes = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), megabytes);
    if (error != std::errc{} || stop != text.data() + text.size() || megabytes == 0) {
        std::fprintf(stderr, "OSTRELLE_BENCH_MEMORY_MB: not a size in MB: %s\n", asked);
        std::exit(2);
    }
    return megabytes;
}

}  // namespace

// One run each: the peak does not vary, and at 200 MB a run takes a while
// and several GB.
//   OSTRELLE_BENCH_MEMORY_MB=200 build/bench/bench/ostrelle_bench
//       --benchmark_filter=memory/
void RegisterMemoryBenchmarks() {
    const std::size_t megabytes = FileMegabytes();
    const std::size_t size = megabytes * 1000 * 1000;
    // Appended piece by piece: GCC 12 warns falsely on "/" + std::string.
    const auto named = [megabytes](std::string_view family, std::string_view shape) {
        std::string name(family);
        name.append("/").append(shape).append("/");
        name.append(std::to_string(megabytes)).append("MB");
        return name;
    };
    for (const Shape& shape : kShapes) {
        benchmark::RegisterBenchmark(named("check-memory", shape.name).c_str(), CheckPeak, shape,
                                     size)
            ->Iterations(1)
            ->Repetitions(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(named("fix-memory", shape.name).c_str(), FixPeak, shape, size)
            ->Iterations(1)
            ->Repetitions(1)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace bench

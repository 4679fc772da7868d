/*
 * Registers Google Benchmark runs that load generated configuration files with each reader. For
 * each line count a file is written into its own subfolder. Then one benchmark per reader is
 * registered with that reader and file bound to it. When run, a benchmark changes into the file's
 * folder and checks the reader once. It then times repeated loads while counting heap allocations
 * and minor page faults across the whole loop.
 */
#include "load_bench.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "allocation_counter.h"
#include "ini_files.h"
#include "load_readers.h"

namespace bench {
namespace {

// Minor faults of the whole process so far; only the difference across the timed loop is reported.
long MinorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct LoadFile {
    std::filesystem::path folder;
    IniShape shape;
    std::size_t bytes = 0;
};

// Checks the reader's result outside the timed loop, then loads repeatedly and
// reports bytes per second, allocations and page faults per load. Each
// benchmark works in its file's folder.
void MeasureLoads(benchmark::State& state, const LoadReader& reader, const LoadFile& file) {
    // Readers open the file by a relative name, so the current folder must be set before the check
    // and the loads.
    std::filesystem::current_path(file.folder);
    if (!reader.readsAsGenerated(file.shape)) {
        state.SkipWithError("the reader did not read the generated file as expected");
        return;
    }
    // The counts start after the check, so its allocations are left out; they span every iteration
    // and are divided per load below.
    const long allocationsBefore = AllocationCount();
    const long faultsBefore = MinorPageFaults();
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.load());
    }
    const long faults = MinorPageFaults() - faultsBefore;
    const long allocations = AllocationCount() - allocationsBefore;
    // Bytes per second follow from the file's size times the number of loads.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.bytes));
    state.counters["lines"] = static_cast<double>(file.shape.lines);
    state.counters["bytes"] = static_cast<double>(file.bytes);
    const auto loads = static_cast<double>(state.iterations());
    state.counters["allocs_per_load"] = static_cast<double>(allocations) / loads;
    state.counters["faults_per_load"] = static_cast<double>(faults) / loads;
}

LoadFile WriteLoadFile(const std::filesystem::path& folder, std::size_t lines) {
    // Each line count gets its own subfolder named by the count, as folder/1000/Ostrelle.ini.
    LoadFile file{folder / std::to_string(lines), ShapeFor(lines)};
    std::filesystem::create_directories(file.folder);
    const std::string text = IniText(file.shape);
    // Binary mode keeps the CR LF ends as generated, so bytes matches the file on disk.
    std::ofstream(file.folder / kLoadFileName, std::ios::binary) << text;
    file.bytes = text.size();
    return file;
}

constexpr std::size_t kLineCounts[] = {10, 1000, 100000};

}  // namespace

void RegisterLoadBenchmarks(const std::filesystem::path& folder) {
    for (const std::size_t lines : kLineCounts) {
        const LoadFile file = WriteLoadFile(folder, lines);
        for (const LoadReader& reader : LoadReaders()) {
            // Names look like load/1000/inih, one for each reader under each line count.
            const std::string name =
                "load/" + std::to_string(lines) + "/" + std::string(reader.name);
            benchmark::RegisterBenchmark(name.c_str(), MeasureLoads, reader, file)
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

}  // namespace bench

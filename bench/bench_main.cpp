// The benchmark binary: per-frame cost against its floor, configuration load
// against other INI readers and a raw read, the tool's check, the diff of its
// dry run, the time of its --fix, and the heap peak of the check and of --fix.
#include <benchmark/benchmark.h>

#include "check_bench.h"
#include "diff_bench.h"
#include "fix_bench.h"
#include "frame_bench.h"
#include "ini_files.h"
#include "load_bench.h"
#include "memory_bench.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench::RegisterFrameBenchmarks();
    const bench::ScratchFolder files;
    bench::RegisterLoadBenchmarks(files.Path());
    bench::RegisterCheckBenchmarks();
    bench::RegisterDiffBenchmarks();
    bench::RegisterFixBenchmarks();
    bench::RegisterMemoryBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

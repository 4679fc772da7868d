// The benchmark binary: per-frame cost against its floor, and configuration
// load against other INI readers and a raw read.
#include <benchmark/benchmark.h>

#include "frame_bench.h"
#include "ini_files.h"
#include "load_bench.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench::RegisterFrameBenchmarks();
    const bench::ScratchFolder files;
    bench::RegisterLoadBenchmarks(files.Path());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

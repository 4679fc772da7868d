/*
 * Registers a pair of frame benchmarks for each shape in kShapes: the module's UpdateCocking and
 * the floor that issues the same native calls straight through. Both first set ModState through
 * PrepareModState. MeasureFrames then runs one untimed frame to check that it ends on the case's
 * native, and counts allocations over the timed loop alone.
 */
#include "frame_bench.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "bench_host.h"
#include "cocking/cocking.h"
#include "frame_cases.h"

namespace bench {
namespace {

using benchmark::Counter;

// Checks outside the timed loop that a frame takes the case's path, then runs
// frames and reports per-name time and allocations per frame.
template <typename Frame>
void MeasureFrames(benchmark::State& state, FrameCase frameCase, std::size_t names, Frame frame) {
    ForgetLastNative();
    // With ForgetLastNative just before it, a Disabled frame that calls no native reads 0 here.
    frame();
    if (LastNative() != ExpectedLastNative(frameCase)) {
        state.SkipWithError("the frame did not end where its case does");
        return;
    }
    const long allocationsBefore = AllocationCount();
    for (auto _ : state) {
        frame();
    }
    const long allocations = AllocationCount() - allocationsBefore;

    const std::size_t scanned = NamesScanned(frameCase, names);
    state.counters["names"] = static_cast<double>(scanned);
    if (scanned > 0) {
        // Scanned names times iterations over the time, inverted, gives the time per name: 100
        // names at 500 ns per frame shows 5 ns.
        state.counters["per_name"] = Counter(static_cast<double>(scanned),
                                             Counter::kIsIterationInvariantRate | Counter::kInvert);
    }
    // The loop's allocations divided by the frames run; the check frame before the loop is left
    // out.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void ModuleFrames(benchmark::State& state, FrameCase frameCase, std::size_t names) {
    PrepareModState(frameCase, names);
    MeasureFrames(state, frameCase, names, [] { ostrelle::UpdateCocking(); });
}

void FloorFrames(benchmark::State& state, FrameCase frameCase, std::size_t names) {
    PrepareModState(frameCase, names);
    // pointers lives until FloorFrames returns, so the span that the lambdas capture stays valid
    // through every frame.
    const std::vector<const char*> pointers = ListedNamePointers();
    const std::span<const char* const> list(pointers);
    switch (frameCase) {
        case FrameCase::Disabled:
            MeasureFrames(state, frameCase, names, [] { FloorDisabledFrame(); });
            return;
        case FrameCase::NotListed:
            MeasureFrames(state, frameCase, names, [list] { FloorNotListedFrame(list); });
            return;
        case FrameCase::Listed:
            MeasureFrames(state, frameCase, names, [list] { FloorListedFrame(list); });
            return;
    }
}

struct FrameShape {
    FrameCase frameCase;
    std::size_t names;
};

constexpr FrameShape kShapes[] = {
    {FrameCase::Disabled, 10}, {FrameCase::NotListed, 10}, {FrameCase::Listed, 1},
    {FrameCase::Listed, 10},   {FrameCase::Listed, 100},   {FrameCase::Listed, 1000},
};

}  // namespace

void RegisterFrameBenchmarks() {
    for (const FrameShape& shape : kShapes) {
        const std::string name =
            "frame/" + std::string(CaseName(shape.frameCase)) + "/" + std::to_string(shape.names);
        benchmark::RegisterBenchmark((name + "/module").c_str(), ModuleFrames, shape.frameCase,
                                     shape.names)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark((name + "/floor").c_str(), FloorFrames, shape.frameCase,
                                     shape.names)
            ->Unit(benchmark::kNanosecond);
    }
}

}  // namespace bench

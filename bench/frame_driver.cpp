// Runs a fixed number of frames of the module or of the floor, for counting
// instructions under callgrind:
//
//   ostrelle_frame_driver module|floor CASE NAMES FRAMES
//
// CASE is disabled, not-listed or listed. Prints the allocations made during
// the frames. A run with FRAMES 0 measures everything but the frames.
#include <charconv>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "allocation_counter.h"
#include "bench_host.h"
#include "cocking/cocking.h"
#include "frame_cases.h"

namespace {

bool ParseCount(std::string_view text, long& count) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, count);
    return error == std::errc{} && stop == end && count >= 0;
}

// Runs one frame to check the path, then `frames` more; returns the
// allocations made by those frames, or -1 when the path is not the case's.
template <typename Frame>
long RunFrames(bench::FrameCase frameCase, long frames, Frame frame) {
    bench::ForgetLastNative();
    frame();
    if (bench::LastNative() != bench::ExpectedLastNative(frameCase)) {
        return -1;
    }
    const long before = bench::AllocationCount();
    for (long index = 0; index < frames; ++index) {
        frame();
    }
    return bench::AllocationCount() - before;
}

long RunFloor(bench::FrameCase frameCase, long frames, std::span<const char* const> list) {
    switch (frameCase) {
        case bench::FrameCase::Disabled:
            return RunFrames(frameCase, frames, [] { bench::FloorDisabledFrame(); });
        case bench::FrameCase::NotListed:
            return RunFrames(frameCase, frames, [list] { bench::FloorNotListedFrame(list); });
        case bench::FrameCase::Listed:
            return RunFrames(frameCase, frames, [list] { bench::FloorListedFrame(list); });
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    bench::FrameCase frameCase{};
    long names = 0;
    long frames = 0;
    const std::string_view mode = argc == 5 ? argv[1] : "";
    if ((mode != "module" && mode != "floor") || !bench::ParseCase(argv[2], frameCase) ||
        !ParseCount(argv[3], names) || !ParseCount(argv[4], frames)) {
        std::fprintf(stderr, "usage: %s module|floor disabled|not-listed|listed NAMES FRAMES\n",
                     argv[0]);
        return 2;
    }

    bench::PrepareModState(frameCase, static_cast<std::size_t>(names));
    const std::vector<const char*> pointers = bench::ListedNamePointers();
    const long allocations =
        mode == "module" ? RunFrames(frameCase, frames, [] { ostrelle::UpdateCocking(); })
                         : RunFloor(frameCase, frames, std::span<const char* const>(pointers));
    if (allocations < 0) {
        std::fprintf(stderr, "the frame did not end where the %s case does\n", argv[2]);
        return 1;
    }
    std::printf("allocations %ld\n", allocations);
    return 0;
}

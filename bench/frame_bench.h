// Benchmarks of one frame of the per-frame logic against the floor.
#pragma once

namespace bench {

void RegisterFrameBenchmarks();

}  // namespace bench

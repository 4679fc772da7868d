// Benchmarks of `ostrelle check` on large files.
#pragma once

namespace bench {

void RegisterCheckBenchmarks();

}  // namespace bench

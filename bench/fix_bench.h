// Benchmarks of `ostrelle check --fix` on bytes, as its fixes grow.
#pragma once

namespace bench {

void RegisterFixBenchmarks();

}  // namespace bench

// Benchmarks of the diff that `ostrelle check --fix --dry-run` prints.
#pragma once

namespace bench {

void RegisterDiffBenchmarks();

}  // namespace bench

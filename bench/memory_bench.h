// The heap peak of `ostrelle check` and of `check --fix` on large files.
#pragma once

namespace bench {

void RegisterMemoryBenchmarks();

}  // namespace bench

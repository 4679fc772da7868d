// Benchmarks of configuration loading against other INI readers and a raw
// read of the same file.
#pragma once

#include <filesystem>

namespace bench {

// Writes the generated files into folder, which must outlive the run.
void RegisterLoadBenchmarks(const std::filesystem::path& folder);

}  // namespace bench

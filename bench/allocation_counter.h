// Counts heap allocations: the binaries that include allocation_counter.cpp
// replace the global operator new.
#pragma once

namespace bench {

// Allocations made through operator new since the process started.
long AllocationCount();

}  // namespace bench

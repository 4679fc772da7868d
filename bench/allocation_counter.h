// Counts heap allocations, and the bytes they hold while asked to: the
// binaries that include allocation_counter.cpp replace the global operator
// new and delete.
#pragma once

namespace bench {

// Allocations made through operator new since the process started.
long AllocationCount();

// Starts counting, from 0, the bytes operator new hands out less those
// delete takes back, and the most that count reaches. Counting bytes costs
// every allocation some time, which the timed benchmarks should not pay.
void StartCountingBytes();
void StopCountingBytes();

// Since the start, as malloc_usable_size counts them. Blocks from before the
// start count when freed, so that the figure can fall below 0.
long long BytesSinceStart();
long long PeakBytesSinceStart();

}  // namespace bench

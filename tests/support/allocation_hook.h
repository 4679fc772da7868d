// For a test binary that watches the heap: linking allocation_hook.cpp
// replaces the global operator new, which then calls OnAllocation() before it
// takes each block. The binary defines OnAllocation(); it may count the call,
// or throw std::bad_alloc to make the allocation fail.
#pragma once

namespace testing_support {

void OnAllocation();

}  // namespace testing_support

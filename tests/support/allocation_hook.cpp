#include "support/allocation_hook.h"

#include <cstdlib>
#include <new>

// The array forms and the aligned forms are left to the library, whose
// defaults call these.
void* operator new(std::size_t size) {
    testing_support::OnAllocation();
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

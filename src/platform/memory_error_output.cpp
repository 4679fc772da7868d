/*
 * Collects ErrorOutput lines in one string; Take returns that string and leaves the store empty.
 */
#include "platform/memory_error_output.h"

#include <utility>

namespace ostrelle {

void MemoryErrorOutput::WriteLine(std::string_view line) {
    output_.append(line);
    output_.push_back('\n');
}

std::string MemoryErrorOutput::Take() {
    return std::exchange(output_, {});
}

}  // namespace ostrelle

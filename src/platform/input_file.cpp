/*
 * Serves one interface over two sources: a platform handle, reached through each platform's own
 * helpers, or a borrowed byte view read from a moving offset.
 */
#include "platform/input_file.h"

#include <algorithm>
#include <cstring>

namespace ostrelle {

InputFile InputFile::OpenSystemFile(const std::string& fileName) {
    InputFile file;
    file.handle_ = OpenHandle(fileName);
    return file;
}

InputFile InputFile::FromMemory(std::string_view bytes) {
    InputFile file;
    file.memory_ = bytes;
    file.inMemory_ = true;
    return file;
}

std::optional<std::uint64_t> InputFile::Length() const {
    if (inMemory_) {
        return memory_.size();
    }
    return IsOpen() ? HandleLength() : std::nullopt;
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
    if (!inMemory_) {
        return ReadHandle(buffer, size);
    }
    // memoryRead_ never passes the view's size, so the subtraction cannot wrap; at the end, count
    // is 0.
    const std::size_t count = std::min(size, memory_.size() - memoryRead_);
    if (count > 0) {
        std::memcpy(buffer, memory_.data() + memoryRead_, count);
        memoryRead_ += count;
    }
    return count;
}

void InputFile::Close() {
    // Resetting the memory state makes a closed in-memory file report that it is not open.
    memory_ = {};
    memoryRead_ = 0;
    inMemory_ = false;
    if (handle_ != kNoHandle) {
        CloseHandle();
    }
}

}  // namespace ostrelle

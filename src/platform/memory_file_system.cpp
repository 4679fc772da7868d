/*
 * Keeps named byte strings in a map. Put adds or replaces a name's bytes, Remove drops it, and
 * Open returns a closed InputFile when the name is absent.
 */
#include "platform/memory_file_system.h"

#include <utility>

namespace ostrelle {

void MemoryFileSystem::Put(const std::string& fileName, std::string bytes) {
    files_.insert_or_assign(fileName, std::move(bytes));
}

void MemoryFileSystem::Remove(const std::string& fileName) {
    files_.erase(fileName);
}

InputFile MemoryFileSystem::Open(const std::string& fileName) {
    const auto file = files_.find(fileName);
    return file == files_.end() ? InputFile() : InputFile::FromMemory(file->second);
}

}  // namespace ostrelle

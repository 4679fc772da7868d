// Files held in memory behind the readers' file system interface.
#pragma once

#include <map>
#include <string>

#include "platform/file_system.h"

namespace ostrelle {

class MemoryFileSystem final : public FileSystem {
  public:
    // Adds the file, or replaces its bytes. A file opened on the bytes reads
    // them in place, so it must be closed before they are replaced or removed.
    void Put(const std::string& fileName, std::string bytes);
    void Remove(const std::string& fileName);

    // Names match byte for byte. A missing file gives a file that is not open.
    InputFile Open(const std::string& fileName) override;

  private:
    std::map<std::string, std::string, std::less<>> files_;
};

}  // namespace ostrelle

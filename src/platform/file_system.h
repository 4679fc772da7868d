// What the configuration readers see of the operating system's files: files
// opened by name. The module reads through the system's own; a tool or a test
// puts files in memory behind the same interface, and the readers run
// unchanged on them.
#pragma once

#include <string>

#include "platform/input_file.h"

namespace ostrelle {

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // The named file opened for reading, or a file that is not open.
    virtual InputFile Open(const std::string& fileName) = 0;
};

// Files of the operating system.
FileSystem& SystemFileSystem();

// The file system the module's configuration loads go through: the system's,
// unless one was put in its place.
FileSystem& ModuleFileSystem();

// Puts files in place of the system's for the module's loads (the system's
// again for nullptr) and returns the one it replaces. For a tool that runs
// the module's loop on files of its own; only the script context loads.
FileSystem* ReplaceModuleFileSystem(FileSystem* files);

}  // namespace ostrelle

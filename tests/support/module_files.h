// Files in memory in place of the system's for the module's configuration
// loads, for tests whose subject is not the file system: no scratch files, and
// the module's message is kept with the files instead of going to standard
// error.
#pragma once

#include <string>
#include <utility>

#include "platform/file_system.h"
#include "platform/memory_error_output.h"
#include "platform/memory_file_system.h"
#include "platform/standard_error.h"

namespace testing_support {

// In place from construction to destruction, which puts back the file system
// it replaced.
class ModuleMemoryFiles {
  public:
    ModuleMemoryFiles()
        : replaced_(ostrelle::ReplaceModuleFileSystem(&files_)),
          replacedErrors_(ostrelle::ReplaceModuleErrorOutput(&errors_)) {}
    ~ModuleMemoryFiles() {
        ostrelle::ReplaceModuleErrorOutput(replacedErrors_);
        ostrelle::ReplaceModuleFileSystem(replaced_);
    }
    ModuleMemoryFiles(const ModuleMemoryFiles&) = delete;
    ModuleMemoryFiles& operator=(const ModuleMemoryFiles&) = delete;

    void Put(const std::string& fileName, std::string bytes) {
        files_.Put(fileName, std::move(bytes));
    }
    void Remove(const std::string& fileName) { files_.Remove(fileName); }

    // What the module wrote to its standard error since the last call.
    std::string TakeErrorOutput() { return errors_.Take(); }

  private:
    ostrelle::MemoryFileSystem files_;
    ostrelle::MemoryErrorOutput errors_;
    ostrelle::FileSystem* replaced_;
    ostrelle::ErrorOutput* replacedErrors_;
};

}  // namespace testing_support

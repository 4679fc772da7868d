/*
 * Keeps one system file system and a pointer for the module's loads. Replacing swaps only the
 * pointer, so SystemFileSystem keeps returning the system's own.
 */
#include "platform/file_system.h"

namespace ostrelle {
namespace {

class SystemFiles final : public FileSystem {
  public:
    InputFile Open(const std::string& fileName) override {
        return InputFile::OpenSystemFile(fileName);
    }
};

SystemFiles systemFiles;
FileSystem* moduleFiles = &systemFiles;

}  // namespace

FileSystem& SystemFileSystem() {
    return systemFiles;
}

FileSystem& ModuleFileSystem() {
    return *moduleFiles;
}

FileSystem* ReplaceModuleFileSystem(FileSystem* files) {
    FileSystem* const previous = moduleFiles;
    moduleFiles = files != nullptr ? files : &systemFiles;
    return previous;
}

}  // namespace ostrelle

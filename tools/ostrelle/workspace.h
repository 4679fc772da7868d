// A throw-away folder for runs of the module's loader on copies of a file:
// the module opens its file by relative name, so those runs change the
// current folder, and the user's file is never written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ostrelle::tool {

// A fresh folder under the system's temporary folder, removed with everything
// in it at the end.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Makes folder the current one; the previous one comes back at the end.
class WorkingFolder {
  public:
    explicit WorkingFolder(const std::filesystem::path& folder);
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

  private:
    std::filesystem::path previous_;
};

// The whole file, read as the module opens files (regular files only), or
// nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Writes bytes to path exactly; throws std::runtime_error on failure.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace ostrelle::tool

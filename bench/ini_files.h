// Generated configuration files for the load benchmarks.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace bench {

// The shape of a generated file of a given number of lines: the switch under
// [General], then a long weapon list under [Weapons] List=, then many other
// sections with keys, with CR LF line ends as edited on Windows.
struct IniShape {
    std::size_t lines = 0;
    std::size_t weapons = 0;  // names on the lines after "List="
};

IniShape ShapeFor(std::size_t lines);

// The file's text.
std::string IniText(const IniShape& shape);

// A temporary folder, removed with everything in it when destroyed.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace bench

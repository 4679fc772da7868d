// Shared by the harnesses: properties that abort when broken, so that
// libFuzzer reports the input as a crash and keeps it, and a scratch file for
// the readers that take a file name.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzzing {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

inline void Require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

// Trimmed of the six blank bytes the document reader knows.
inline bool IsTrimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\r\f\v";
    return text.empty() || (kBlanks.find(text.front()) == std::string_view::npos &&
                            kBlanks.find(text.back()) == std::string_view::npos);
}

inline std::string_view AsBytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The file is rewritten for every input: on a memory-backed folder that runs
// several times faster than on a disk.
inline std::filesystem::path ScratchFolder() {
    std::error_code ignored;
    const std::filesystem::path memory = "/dev/shm";
    return std::filesystem::is_directory(memory, ignored) ? memory
                                                          : std::filesystem::temp_directory_path();
}

// One file per process, rewritten for each input and removed at exit.
class ScratchFile {
  public:
    ScratchFile()
        : path_((ScratchFolder() / ("ostrelle-fuzz-" + std::to_string(::getpid()) + ".ini"))
                    .string()) {}
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Returns the file's name.
    const std::string& Write(std::string_view bytes) const {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        Require(out.good(), "the scratch file can be written");
        return path_;
    }

  private:
    std::string path_;
};

}  // namespace fuzzing

// Shared by the harnesses: properties that abort when broken, so that
// libFuzzer reports the input as a crash and keeps it, and a file in memory
// for the readers that open one by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/memory_error_output.h"
#include "platform/memory_file_system.h"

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

// The readers open their file by name through a file system; the one they
// are fuzzed on holds that file in memory, so an input reaches them without
// a write to disk.
class OneFile {
  public:
    // Makes bytes the file's content and returns the file's name.
    const std::string& Put(std::string_view bytes) {
        files_.Put(kName, std::string(bytes));
        return kName;
    }

    ostrelle::MemoryFileSystem& Files() { return files_; }
    ostrelle::MemoryErrorOutput& Errors() { return errors_; }

  private:
    inline static const std::string kName = "Ostrelle.ini";
    ostrelle::MemoryFileSystem files_;
    ostrelle::MemoryErrorOutput errors_;
};

}  // namespace fuzzing

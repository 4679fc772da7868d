// The readers whose configuration loads are compared: the module's two
// readers, alone and together, other INI readers, and a raw read as the floor.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "ini_files.h"

namespace bench {

// Every reader opens this relative name from the current folder, as the
// module does from the game's.
inline constexpr char kLoadFileName[] = "Ostrelle.ini";

struct LoadReader {
    std::string_view name;  // in benchmark names and on the load driver's command line
    std::string_view label;
    // One load of the file; the result depends on what was read, so that no
    // part of the work can be left out.
    std::size_t (*load)();
    // Whether a load reads a file of that shape as generated.
    bool (*readsAsGenerated)(const IniShape& shape);
};

std::span<const LoadReader> LoadReaders();

// The reader of that name, or nullptr.
const LoadReader* FindLoadReader(std::string_view name);

}  // namespace bench

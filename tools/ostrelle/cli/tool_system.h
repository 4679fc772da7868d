// The operating system as the tool meets it: its files, its way of writing
// them, its settings and the console. main makes it once and every command is
// handed it, so that nothing below the command line reaches for the system's
// own, and a test can run a whole command on files held in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>

#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/file_writer.h"
#include "ostrelle/platform/system_settings.h"

namespace ostrelle::tool {

// Whether a person sits at the console who can answer a question.
enum class Interactive : std::uint8_t { Yes, No };

struct Console {
    std::ostream& out;
    std::ostream& err;
    std::istream& in;  // read for answers, and for the Enter that closes a window
    Interactive interactive;
};

// Where the program sits, as the system tells.
struct ProgramPlace {
    std::filesystem::path folder;   // what doctor looks at by default
    std::filesystem::path package;  // where the release was unpacked, for install
    std::optional<std::filesystem::path> forGameFolder;  // copied beside the game (Windows)
};

struct ToolSystem {
    FileAccess& files;
    FileWriter& writer;
    SystemSettings& settings;  // the environment, and on Windows the registry
    Console console;
    ProgramPlace program;
};

// The operating system's own, with the console given.
ToolSystem OperatingSystem(const Console& console);

}  // namespace ostrelle::tool

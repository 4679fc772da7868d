#include <algorithm>
#include <system_error>

#include "ostrelle/platform/console.h"

namespace ostrelle::tool {

// A terminal takes UTF-8 as it is.
struct ConsoleOutput::Streams {};

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

std::size_t ConsoleProcessCount() {
    return 0;
}

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? std::filesystem::path(".") : here;
}

ConsoleOutput::ConsoleOutput() = default;
ConsoleOutput::~ConsoleOutput() = default;

}  // namespace ostrelle::tool

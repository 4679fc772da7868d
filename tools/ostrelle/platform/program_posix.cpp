#include <algorithm>
#include <system_error>

#include "ostrelle/platform/program.h"

namespace ostrelle::tool {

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

}  // namespace ostrelle::tool

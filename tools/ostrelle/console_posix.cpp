#include <system_error>

#include "console.h"

namespace ostrelle::tool {

std::size_t ConsoleProcessCount() {
    return 0;
}

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? std::filesystem::path(".") : here;
}

// A terminal takes UTF-8 as it is.
void PrepareOwnConsole() {}

}  // namespace ostrelle::tool

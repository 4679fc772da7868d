#include "platform/standard_error.h"

#include <cstdio>

namespace ostrelle {

void WriteStandardErrorLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace ostrelle

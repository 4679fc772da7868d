/*
 * Gives the Windows C runtime definitions of the descriptor calls through _dup, _dup2, _close and
 * _fileno.
 */
#include <io.h>

#include "support/descriptors.h"

namespace testing_support::descriptors {

int Duplicate(int descriptor) {
    return ::_dup(descriptor);
}

bool Redirect(int source, int target) {
    // Unlike POSIX dup2, _dup2 returns 0 on success and -1 on failure.
    return ::_dup2(source, target) == 0;
}

void Close(int descriptor) {
    ::_close(descriptor);
}

int Of(std::FILE* file) {
    return ::_fileno(file);
}

}  // namespace testing_support::descriptors

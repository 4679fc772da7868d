/*
 * Gives the POSIX definitions of the descriptor calls as direct wrappers of dup, dup2, close and
 * fileno.
 */
#include <unistd.h>

#include "support/descriptors.h"

namespace testing_support::descriptors {

int Duplicate(int descriptor) {
    return ::dup(descriptor);
}

bool Redirect(int source, int target) {
    // On success dup2 returns the target descriptor, and -1 on failure.
    return ::dup2(source, target) == target;
}

void Close(int descriptor) {
    ::close(descriptor);
}

int Of(std::FILE* file) {
    return ::fileno(file);
}

}  // namespace testing_support::descriptors

// The C runtime's file descriptor calls, which differ in name between the
// platforms; each platform's file defines them.
#pragma once

#include <cstdio>

namespace testing_support::descriptors {

// A new descriptor for the same open file, or -1.
int Duplicate(int descriptor);

// Makes target refer to the file source refers to; false on failure.
bool Redirect(int source, int target);

void Close(int descriptor);

int Of(std::FILE* file);

}  // namespace testing_support::descriptors

/*
 * Sends the process's descriptor 2 to a temporary file with a random name, from construction until
 * Stop. The constructor flushes stderr, keeps a duplicate of the old descriptor 2 and points 2 at
 * the file. Stop flushes again, puts the duplicate back, reads the file from its start, then
 * closes and deletes it. Because Stop nulls file_, the destructor's own call, and any later call,
 * return empty.
 */
#include "support/captured_standard_error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <system_error>

#include "support/descriptors.h"

namespace testing_support {

namespace {

constexpr int kStandardError = 2;

}  // namespace

// Text mode: on Windows the descriptor takes the file's mode, so a line the
// runtime writes with CR LF reads back with LF.
CapturedStandardError::CapturedStandardError() {
    std::random_device random;
    fileName_ = (std::filesystem::temp_directory_path() /
                 ("ostrelle-stderr-" + std::to_string(random()) + ".txt"))
                    .string();
    file_ = std::fopen(fileName_.c_str(), "w+");
    if (file_ == nullptr) {
        ADD_FAILURE() << "cannot create " << fileName_;
        return;
    }
    // Flushing first sends text still buffered for the old target there, and keeps it out of the
    // capture.
    std::fflush(stderr);
    saved_ = descriptors::Duplicate(kStandardError);
    // If the duplicate fails, the redirect is never attempted, so descriptor 2 stays where it was.
    if (saved_ < 0 || !descriptors::Redirect(descriptors::Of(file_), kStandardError)) {
        ADD_FAILURE() << "cannot send standard error to " << fileName_;
    }
}

CapturedStandardError::~CapturedStandardError() {
    Stop();
}

std::string CapturedStandardError::Stop() {
    std::string text;
    if (file_ == nullptr) {
        return text;
    }
    std::fflush(stderr);
    if (saved_ >= 0) {
        descriptors::Redirect(saved_, kStandardError);
        descriptors::Close(saved_);
        saved_ = -1;
    }
    // After the writes, the position is at the file's end, so rewind is needed before the file can
    // be read back.
    std::rewind(file_);
    char block[4096];
    for (std::size_t got = 0; (got = std::fread(block, 1, sizeof block, file_)) > 0;) {
        text.append(block, got);
    }
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ignored;
    std::filesystem::remove(fileName_, ignored);
    return text;
}

}  // namespace testing_support

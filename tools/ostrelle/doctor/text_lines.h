// The lines of the logs and files the doctor reads, split one way everywhere:
// CR LF, LF and CR alone each end a line, so that every line end an editor
// shows counts once and a line has one number in every report.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "ostrelle/platform/file_access.h"

namespace ostrelle::tool {

class Lines {
  public:
    explicit Lines(std::string_view text, std::size_t first = 1) : rest_(text), next_(first) {}

    bool Next(std::string_view& line) {
        if (rest_.empty()) {
            return false;
        }
        const std::size_t at = std::min(rest_.find_first_of("\r\n"), rest_.size());
        line = rest_.substr(0, at);
        std::size_t skip = at;
        if (at < rest_.size()) {
            skip += rest_.substr(at).starts_with("\r\n") ? 2 : 1;
        }
        rest_.remove_prefix(skip);
        offset_ += skip;
        number_ = next_++;
        return true;
    }

    std::size_t number() const { return number_; }  // of the line Next gave
    std::size_t offset() const { return offset_; }  // of the line Next gives next

  private:
    std::string_view rest_;
    std::size_t next_;
    std::size_t number_ = 0;
    std::size_t offset_ = 0;
};

// Each line of a file of any size, read a piece at a time so that memory
// stays small; a line longer than a piece comes in parts. False when the
// file cannot be read.
bool ForEachLineOfFile(FileAccess& files, const std::filesystem::path& file,
                       const std::function<void(std::string_view)>& line);

}  // namespace ostrelle::tool

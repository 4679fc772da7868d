/*
 * Collects raw blocks in one growing buffer and cuts lines out of it. Space compacts and grows the
 * buffer, and Commit records how many bytes a read filled and cuts the input at 0x1A. Next hands
 * out views up to each LF. NextTextModeLine alternates Next with reads until a line or the end
 * appears.
 */
#include "config/text_mode_lines.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ostrelle {
namespace {

constexpr char kEndOfText = '\x1A';

}  // namespace

// The block is at least one byte, so Space never offers an empty span whose read of 0 would look
// like the end of input.
TextModeLines::TextModeLines(std::size_t blockSize)
    : blockSize_(std::max<std::size_t>(blockSize, 1)) {}

std::span<char> TextModeLines::Space() {
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        searchFrom_ -= begin_;
        begin_ = 0;
    }
    if (capacity_ - end_ < blockSize_) {
        // With the default block, an empty buffer grows to 65536 bytes, then to 131072 once a full
        // block holds no LF.
        const std::size_t capacity = std::max(2 * capacity_, end_ + blockSize_);
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (end_ > 0) {
            std::memcpy(grown.get(), buffer_.get(), end_);
        }
        buffer_ = std::move(grown);
        capacity_ = capacity;
    }
    return {buffer_.get() + end_, blockSize_};
}

void TextModeLines::Commit(std::size_t count) {
    // A zero read, or any block after the end, marks the input ended and adds nothing.
    if (count == 0 || inputEnded_) {
        inputEnded_ = true;
        return;
    }
    const char* block = buffer_.get() + end_;
    if (const void* stop = std::memchr(block, kEndOfText, count)) {
        count = static_cast<std::size_t>(static_cast<const char*>(stop) - block);
        inputEnded_ = true;
    }
    end_ += count;
}

std::optional<std::string_view> TextModeLines::Next() {
    const char* data = buffer_.get();
    const void* found =
        searchFrom_ < end_ ? std::memchr(data + searchFrom_, '\n', end_ - searchFrom_) : nullptr;
    if (found == nullptr) {
        searchFrom_ = end_;
        if (!inputEnded_ || begin_ == end_) {
            return std::nullopt;
        }
        // This unterminated last line keeps a trailing CR, unlike the lines ended by an LF.
        std::string_view last(data + begin_, end_ - begin_);
        begin_ = end_;
        return last;
    }
    const auto lineFeed = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    std::string_view line(data + begin_, lineFeed - begin_);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    begin_ = searchFrom_ = lineFeed + 1;
    return line;
}

bool NextTextModeLine(InputFile& file, TextModeLines& lines, std::string_view& line) {
    for (;;) {
        if (const std::optional<std::string_view> next = lines.Next()) {
            line = *next;
            return true;
        }
        if (lines.Ended()) {
            return false;
        }
        const std::span<char> space = lines.Space();
        lines.Commit(file.Read(space.data(), space.size()));
    }
}

}  // namespace ostrelle

// The lines of a file as the Windows C runtime's text mode hands them to a
// line-at-a-time reader: a CR directly before an LF is dropped, any other CR
// stays an ordinary byte, and byte 0x1A ends the input as if the file ended
// there. Raw bytes go in block by block from a binary read, so every platform
// sees the same lines.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/input_file.h"

namespace ostrelle {

class TextModeLines {
  public:
    static constexpr std::size_t kDefaultBlockSize = 64 * 1024;

    explicit TextModeLines(std::size_t blockSize = kDefaultBlockSize);

    // Room for the next block of raw bytes. Lines handed out before are no
    // longer valid afterwards.
    std::span<char> Space();

    // The first count bytes of Space() hold input; 0 means the input has ended.
    void Commit(std::size_t count);

    // The next complete line without its LF, or nothing when more input is
    // needed first or every line has been handed out. A last line without a
    // final LF counts once the input has ended; nothing after a final LF does.
    std::optional<std::string_view> Next();

    // Whether every line has been handed out.
    bool Ended() const { return inputEnded_ && begin_ == end_; }

  private:
    // Not zero-filled: a small file is re-read on every frame the reload
    // chord is held, and clearing a whole block would cost more than reading it.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t blockSize_;
    std::size_t begin_ = 0;       // first byte not yet handed out
    std::size_t searchFrom_ = 0;  // bytes before this hold no LF after begin_
    std::size_t end_ = 0;         // end of the input held
    bool inputEnded_ = false;
};

// Reads blocks from file as needed; false when no further line can be read.
// The line stays valid until the next call.
bool NextTextModeLine(InputFile& file, TextModeLines& lines, std::string_view& line);

}  // namespace ostrelle

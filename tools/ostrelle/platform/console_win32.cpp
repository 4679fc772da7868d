/*
 * Sends std::cout and std::cerr, when each is a console, through a stream buffer that collects
 * UTF-8 bytes, converts them to UTF-16 and writes them with WriteConsoleW. The ConsoleOutput
 * constructor swaps these buffers in and keeps the ones they replace; its destructor flushes the
 * streams and puts the old buffers back. Streams owns the ConsoleBuffers, so they are destroyed
 * only after the streams have stopped using them. A stream that goes to a file or a pipe keeps its
 * own buffer.
 */
#include <windows.h>

#include <algorithm>
#include <iostream>
#include <streambuf>
#include <string>

#include "ostrelle/platform/console.h"
#include "ostrelle/platform/utf8_to_utf16.h"

namespace ostrelle::tool {
namespace {

// Writes the UTF-8 put into it to a console, as UTF-16.
class ConsoleBuffer final : public std::streambuf {
  public:
    // The put area is the fixed 4096-byte array; sync empties it and resets it.
    explicit ConsoleBuffer(HANDLE console) : console_(console) { setp(bytes_, bytes_ + kSize); }
    ~ConsoleBuffer() override {
        // sync passes the last bytes through Convert first, and the text from Finish is written
        // after them.
        sync();
        Write(utf16_.Finish());
    }
    ConsoleBuffer(const ConsoleBuffer&) = delete;
    ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

  protected:
    int_type overflow(int_type c) override {
        // The area is full: it is emptied first, so the character fits at the start of the fresh
        // area; eof, which only asks for a flush, stores nothing.
        if (sync() != 0) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override {
        // The bytes between pbase and pptr are converted, and the area is reset before the write,
        // so a failed write still leaves room; -1 tells the stream the write failed.
        const std::u16string text =
            utf16_.Convert(std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
        setp(bytes_, bytes_ + kSize);
        return Write(text) ? 0 : -1;
    }

  private:
    static constexpr std::size_t kSize = 4096;
    // Older consoles refuse a single write of much more.
    static constexpr std::size_t kLargestWrite = 8192;

    bool Write(const std::u16string& text) {
        // WriteConsoleW takes wchar_t, which is 16 bits on Windows, so each UTF-16 unit copies
        // over as it is.
        const std::wstring wide(text.begin(), text.end());
        std::size_t done = 0;
        while (done < wide.size()) {
            // Example: with 10000 units and a high surrogate at index 8191, the first write takes
            // 8191 units and the next takes 1809. chunk > 1 keeps a chunk from shrinking to 0, and
            // a high surrogate at the very end of the text is written as it stands.
            std::size_t chunk = std::min(wide.size() - done, kLargestWrite);
            // A surrogate pair stays in one write.
            if (chunk > 1 && done + chunk < wide.size() && wide[done + chunk - 1] >= 0xD800 &&
                wide[done + chunk - 1] <= 0xDBFF) {
                --chunk;
            }
            DWORD written = 0;
            // A write of zero counts as failure, so the loop cannot spin forever; a partial write
            // goes on from done + written.
            if (!WriteConsoleW(console_, wide.data() + done, static_cast<DWORD>(chunk), &written,
                               nullptr) ||
                written == 0) {
                return false;
            }
            done += written;
        }
        return true;
    }

    HANDLE console_;
    Utf8ToUtf16 utf16_;
    char bytes_[kSize];
};

// A console, not a file or a pipe: those take bytes, the console characters.
std::unique_ptr<ConsoleBuffer> ConsoleBufferFor(DWORD standardHandle) {
    const HANDLE handle = GetStdHandle(standardHandle);
    DWORD mode = 0;
    // GetConsoleMode fails on a file or a pipe, so only a console gets a buffer; a missing or
    // invalid handle gets none either.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
        return nullptr;
    }
    return std::make_unique<ConsoleBuffer>(handle);
}

}  // namespace

struct ConsoleOutput::Streams {
    std::unique_ptr<ConsoleBuffer> out;
    std::unique_ptr<ConsoleBuffer> err;
    // What the streams wrote through before, put back at the end.
    std::streambuf* outBefore = nullptr;
    std::streambuf* errBefore = nullptr;
};

ConsoleOutput::ConsoleOutput() {
    std::unique_ptr<ConsoleBuffer> out = ConsoleBufferFor(STD_OUTPUT_HANDLE);
    std::unique_ptr<ConsoleBuffer> err = ConsoleBufferFor(STD_ERROR_HANDLE);
    // With neither stream a console, streams_ stays empty and the destructor does nothing.
    if (!out && !err) {
        return;
    }
    streams_ = std::make_unique<Streams>();
    if (out) {
        // The flush sends out what the old buffer holds before the swap, so earlier text keeps its
        // place ahead of later text.
        std::cout.flush();
        streams_->outBefore = std::cout.rdbuf(out.get());
        streams_->out = std::move(out);
    }
    if (err) {
        std::cerr.flush();
        streams_->errBefore = std::cerr.rdbuf(err.get());
        streams_->err = std::move(err);
    }
}

ConsoleOutput::~ConsoleOutput() {
    if (!streams_) {
        return;
    }
    if (streams_->out) {
        // The old buffer is restored while the ConsoleBuffer still exists; Streams is destroyed
        // after this body, and each ConsoleBuffer then writes what it still holds.
        std::cout.flush();
        std::cout.rdbuf(streams_->outBefore);
    }
    if (streams_->err) {
        std::cerr.flush();
        std::cerr.rdbuf(streams_->errBefore);
    }
}

}  // namespace ostrelle::tool

// A file as lines that join back into the same bytes, each line keeping its
// own line end, so that a fix rewrites only the lines it touches.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrelle::tool {

// A line's texts are views: into the bytes being fixed, or into the texts
// the fixes wrote, which live as long as the fixing. A line that no fix
// touches then costs no copy of its bytes, however often it is carried over.
struct TextLine {
    std::string_view content;  // without its line end
    std::string_view ending;   // "\r\n", "\n", or none on a last line
    std::size_t origin = 0;
};

// A file as lines that join back into the same bytes.
struct TextFile {
    bool byteOrderMark = false;
    std::vector<TextLine> lines;
    bool finalLineEnd = false;
    std::string_view usualEnding;  // for a new line with no line end of its own
};

TextFile SplitTextFile(std::string_view bytes);

// A line that has come to stand last loses its line end when the file had
// none at its end; a line that no longer stands last gains one.
std::string JoinTextFile(const TextFile& file);

// The origin of each line of JoinTextFile(file) as split at LF: a last line
// without content or line end makes no line.
std::vector<std::size_t> LineOrigins(const TextFile& file);

}  // namespace ostrelle::tool

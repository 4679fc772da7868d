/*
 * Splits bytes into TextLines that are views into those bytes, and joins them back, so a file that
 * no fix touched joins into the same bytes. SplitTextFile turns one leading byte order mark into a
 * flag and records each line's own end. It also keeps the first line end it meets as usualEnding,
 * which JoinTextFile gives to lines that have none. LineOrigins maps the joined text's lines back
 * to their origins.
 */
#include "ostrelle/fix/text_file.h"

#include <algorithm>
#include <utility>

#include "config/ini_document.h"
#include "ostrelle/common/text.h"

namespace ostrelle::tool {

TextFile SplitTextFile(std::string_view bytes) {
    TextFile file;
    if (bytes.starts_with(kByteOrderMark)) {
        file.byteOrderMark = true;
        bytes.remove_prefix(kByteOrderMark.size());
    }
    // One slot for each LF, plus one for a last line without an LF.
    file.lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    while (!bytes.empty()) {
        TextLine line;
        line.origin = file.lines.size() + 1;
        line.content = TakeLine(bytes);
        if (line.content.ends_with('\n')) {
            line.content.remove_suffix(1);
            line.ending = "\n";
            // Only a CR directly before the LF is part of the line end; a lone CR stays in the
            // content.
            if (line.content.ends_with('\r')) {
                line.content.remove_suffix(1);
                line.ending = "\r\n";
            }
        }
        if (file.usualEnding.empty()) {
            file.usualEnding = line.ending;
        }
        file.lines.push_back(std::move(line));
    }
    file.finalLineEnd = !file.lines.empty() && !file.lines.back().ending.empty();
    // A file with no line end at all, whether empty or a single unended line, falls back to CRLF.
    if (file.usualEnding.empty()) {
        file.usualEnding = "\r\n";  // the file had none; the module's players use Windows
    }
    return file;
}

std::string JoinTextFile(const TextFile& file) {
    std::size_t size = kByteOrderMark.size();
    for (const TextLine& line : file.lines) {
        size += line.content.size() + std::max(line.ending.size(), file.usualEnding.size());
    }
    std::string bytes;
    bytes.reserve(size);
    bytes += file.byteOrderMark ? kByteOrderMark : "";
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const TextLine& line = file.lines[i];
        bytes += line.content;
        // The last line gets a line end only when the file ended with one, whatever ending that
        // line carries.
        if (i + 1 < file.lines.size() || file.finalLineEnd) {
            bytes += line.ending.empty() ? file.usualEnding : line.ending;
        }
    }
    return bytes;
}

std::vector<std::size_t> LineOrigins(const TextFile& file) {
    std::vector<std::size_t> origins;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const bool ended = i + 1 < file.lines.size() || file.finalLineEnd;
        if (ended || !file.lines[i].content.empty() || (i == 0 && file.byteOrderMark)) {
            origins.push_back(file.lines[i].origin);
        }
    }
    return origins;
}

}  // namespace ostrelle::tool

/*
 * Delivers each line of a file to a callback, reading one mebibyte at a time and holding back the
 * unfinished tail of each read, so that a line split across two reads still reaches the callback
 * whole.
 */
#include "ostrelle/doctor/text_lines.h"

#include <optional>
#include <string>

namespace ostrelle::tool {
namespace {

constexpr std::size_t kPiece = 1024 * 1024;

}  // namespace

bool ForEachLineOfFile(FileAccess& files, const std::filesystem::path& file,
                       const std::function<void(std::string_view)>& line) {
    std::string carried;
    for (std::uint64_t offset = 0;; offset += kPiece) {
        const std::optional<std::string> piece = files.ReadRange(file, offset, kPiece);
        if (!piece) {
            return false;
        }
        carried += *piece;
        // A short piece marks the end of the file; when the size is an exact multiple of kPiece,
        // that is the empty read one past the end.
        const bool last = piece->size() < kPiece;
        // A CR at the end may be the first half of a CR LF.
        std::size_t whole = carried.find_last_of('\n');
        // At the end of the file, or once the held text outgrows a piece, everything held is split
        // now, which is how a longer line comes in parts.
        if (last || carried.size() > kPiece) {
            whole = carried.size();
        } else if (whole == std::string::npos) {
            whole = carried.rfind('\r');
            // With no LF, the text before the last CR is split and that CR waits for the next
            // piece; with no CR, or a CR at 0, everything is held.
            whole = whole == std::string::npos || whole == 0 ? 0 : whole;
        } else {
            ++whole;
        }
        Lines lines(std::string_view(carried).substr(0, whole));
        for (std::string_view text; lines.Next(text);) {
            line(text);
        }
        // Only the unsplit tail stays held; after a LF it is empty, after a held CR it begins with
        // that CR.
        carried.erase(0, whole);
        if (last) {
            return true;
        }
    }
}

}  // namespace ostrelle::tool

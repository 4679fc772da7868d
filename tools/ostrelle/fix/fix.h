// `ostrelle check --fix`, on bytes: the slips with one clear fix are fixed on
// the file's own lines, so that every line no fix touches, and every line
// end, stays as it was.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/check/check.h"

namespace ostrelle::tool {

// One fix that was made, as the report lists it.
struct AppliedFix {
    std::size_t line = 0;                   // in the file before any fix
    FindingCode code = FindingCode::Utf16;  // the finding it answers
    std::string change;                     // what was done, for people
};

// The file's text after the fixes, with what was fixed and where each line
// came from. Nothing is written: writing the file is fix_file's task.
struct FixedText {
    std::string bytes;
    std::vector<AppliedFix> made;  // by line; those of one line in the order made
    // For each line of bytes, split at LF: the line of the input (from 1) it
    // was made from, a copy or an edit of it.
    std::vector<std::size_t> origins;
    // False when the rounds ran out with fixes still to make.
    bool settled = true;
};

// One fix can uncover the next, as a header in the right case lets the list
// reader see the slips of the list under it. Each round fixes what the check
// finds, until it finds nothing to fix or the rounds run out.
inline constexpr int kFixRounds = 10;

// Why the bytes cannot be rewritten faithfully (UTF-16, NUL bytes, lines
// ended by a CR alone), or nothing when they can.
std::optional<std::string> WhyNotFixable(std::string_view bytes);

// The file with its slips fixed. Slips without one clear fix stay as they are.
FixedText FixBytes(std::string_view bytes);

}  // namespace ostrelle::tool

// The unified diff of a file and the same file after edits that know where
// each of their lines came from, as GNU `diff -u` writes it, for
// `ostrelle check --fix --dry-run`.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrelle::tool {

// Lines are split at LF and kept byte for byte, a CR before the LF included.
// origins[j] is the line of before (from 1) that line j of after (from 0) may
// be an unchanged copy of, or 0 for none; a line is kept only when its bytes
// are those of that line, so a wrong origin makes the diff longer, never
// wrong. Of the copies, those in the order of before are kept (a longest
// increasing run of origins); a line that moved shows as removed and added.
// Three lines of context; "--- name" and "+++ name" above the hunks; nothing
// at all when before and after are the same. Time: n log n in the lines.
std::string UnifiedDiff(std::string_view name, std::string_view before, std::string_view after,
                        const std::vector<std::size_t>& origins);

}  // namespace ostrelle::tool

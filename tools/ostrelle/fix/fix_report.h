// What `ostrelle check --fix` did to a file, and the two forms it is told
// in: a summary above the check's report for people, and fields added to the
// report's JSON for tools.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/check/check.h"
#include "ostrelle/common/json_part.h"
#include "ostrelle/fix/fix.h"
#include "ostrelle/platform/file_writer.h"

namespace ostrelle::tool {

// What fixing a file came to: the fixes made and where the original went,
// or why nothing was written, with the check's report of the file as it
// stands afterwards.
struct FixOutcome {
    CheckReport report;  // of the file as it stands afterwards
    std::vector<AppliedFix> made;
    bool settled = true;
    std::string untouched;  // why the file was left alone, when it cannot be rewritten
    std::string backup;     // where the original went; empty when nothing was written
    std::string error;      // a write failed or was refused: the file stands as it was
    // The file may not be written: untouched says why, error also how to
    // allow it, and the report is of the file as it stands.
    bool refused = false;
    bool inPlace = false;     // written into the file itself, not replaced
    std::uint64_t names = 1;  // the file's names (hard links)

    // The check's status for the file as it stands, or 2 when a write failed
    // or was refused.
    int ExitStatus() const;
    // Whether the report belongs on the output: not after a failed write.
    bool HasReport() const;
};

// Why the fix may not write a file, and what a person can do about it.
struct WriteRefusal {
    std::string why;  // "Ostrelle.ini is read-only"
    std::string how;  // "to let the fix write it, ..."
};

// What writes the file, which the words of what to do name.
enum class WrittenBy : std::uint8_t {
    Fix,          // ostrelle check --fix
    SetupWindow,  // Save in Ostrelle Setup
};

// What the system found, in words; `shown` names the file.
WriteRefusal WordRefusal(const Unwritable& found, std::string_view shown, WrittenBy by);

// What was fixed and where the original went, to stand above the report.
std::string FormatFixSummary(const FixOutcome& run);

// The report in JSON with "fixed", "backup", "settled", "untouched" and
// "inPlace" (and "error" when the file may not be written), or, when a write
// failed, the error with "backup".
std::string FormatFixJson(const std::string& file, const FixOutcome& run);

// "fixed", "backup", "settled", "untouched" and "inPlace", the fields the
// fix puts in the report's JSON.
JsonPart FixJson(const FixOutcome& run);

}  // namespace ostrelle::tool

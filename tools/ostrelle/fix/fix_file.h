// `ostrelle check --fix` on a player's file, written as a careful editor
// writes: the original bytes to a backup that never overwrites another, the
// new text to a temporary file in the same folder, flushed, then put in the
// original's place in one step, once the file is seen to hold still what was
// read. A file with more than one name (hard links), or one whose owner a
// new file cannot be given, is written in place instead, after the backup.
// When there is nothing to fix, nothing is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ostrelle/check/check.h"
#include "ostrelle/common/json.h"
#include "ostrelle/fix/fix.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/file_writer.h"

namespace ostrelle::tool {

struct FixRun {
    CheckReport report;  // of the file as it stands afterwards
    std::vector<MadeFix> made;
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

// Reads through files and writes through writer. Throws CheckError when the
// file cannot be read.
FixRun FixConfiguration(FileAccess& files, FileWriter& writer, const std::filesystem::path& file);

// What was fixed and where the original went, to stand above the report.
std::string FormatFixSummary(const FixRun& run);

// The report in JSON with "fixed", "backup", "settled", "untouched" and
// "inPlace" (and "error" when the file may not be written), or, when a write
// failed, the error with "backup".
std::string FormatFixJson(const std::string& file, const FixRun& run);

// "fixed", "backup", "settled", "untouched" and "inPlace", the fields the
// fix puts in the report's JSON.
Json FixJson(const FixRun& run);

}  // namespace ostrelle::tool

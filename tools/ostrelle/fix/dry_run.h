// `ostrelle check --fix --dry-run`: what --fix would change in a file, shown
// as a unified diff, with nothing written.
#pragma once

#include <filesystem>
#include <string>

#include "ostrelle/common/result.h"
#include "ostrelle/fix/fix_file.h"

namespace ostrelle::tool {

struct DryRun {
    FixOutcome outcome;  // as --fix would leave the file, with no backup
    std::string diff;    // of the file and what --fix would write; empty when the same

    // 1 when --fix would change the file, 0 when it would not.
    int ExitStatus() const;
};

// Reads the file through files and writes nothing; name is the file as
// given, for the report and the diff's headers. The error says why the file
// cannot be read.
Result<DryRun> DryRunFix(FileAccess& files, const std::filesystem::path& file,
                         const std::string& name);

// What --fix would fix, then the diff.
std::string FormatDryRun(const DryRun& dryRun);

// The fix JSON with "dryRun" and "diff", and the dry run's exit status.
std::string FormatDryRunJson(const DryRun& dryRun);

}  // namespace ostrelle::tool

// `ostrelle check --fix` on a player's file, written as a careful editor
// writes: the original bytes to a backup that never overwrites another, the
// new text to a temporary file in the same folder, flushed, then put in the
// original's place in one step, once the file is seen to hold still what was
// read. A file with more than one name (hard links), or one whose owner a
// new file cannot be given, is written in place instead, after the backup.
// When there is nothing to fix, nothing is written.
#pragma once

#include <filesystem>
#include <string>

#include "ostrelle/common/result.h"
#include "ostrelle/fix/fix_report.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/file_writer.h"
#include "ostrelle/platform/safe_write.h"

namespace ostrelle::tool {

// Reads through files and writes through writer. The error says why the file
// cannot be read, before the fix or after it wrote; a failed write is in the
// outcome.
Result<FixOutcome> FixConfiguration(FileAccess& files, FileWriter& writer,
                                    const std::filesystem::path& file);

// The file as the check reads it, read through its link and watched at
// target, where writes go, until it holds still (ReadHoldingStill).
Result<FileAsRead> ReadPlayerFile(FileAccess& files, FileWriter& writer,
                                  const std::filesystem::path& file,
                                  const std::filesystem::path& target);

// Why rewriting file failed, and where its original is, in the fix's words;
// for an outcome other than a failure, nothing.
std::string WordRewriteFailure(const Rewritten& rewritten, const std::filesystem::path& file);

}  // namespace ostrelle::tool

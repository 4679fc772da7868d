/*
 * Fixes a configuration file on disk. It reads the file while watching that nothing else writes
 * it, checks it, runs FixBytes, and rewrites the real file behind any links, keeping a backup. It
 * then checks the file again. Refusals, write failures and changes made by another program come
 * back as a FixOutcome with error set. Only an unreadable file, or a failed recheck, gives a
 * failed Result.
 */
#include "ostrelle/fix/fix_file.h"

#include <optional>
#include <utility>

#include "ostrelle/common/paths.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/safe_write.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// The run with the report of the file as the fix left it.
Result<FixOutcome> Rechecked(FileAccess& files, const fs::path& file, FixOutcome run) {
    // Reads the file again from disk, so the report shows what was really written.
    Result<CheckReport> report = CheckConfiguration(files, file);
    if (!report.HasValue()) {
        return report.Failure();
    }
    run.report = std::move(report.Value());
    return run;
}

std::string ChangedMeanwhile(const fs::path& file) {
    return PathText(file) +
           " changed while it was being fixed (another program wrote it); it keeps that change "
           "and nothing was written: run the fix again";
}

}  // namespace

// The path as given is read, while ReadHoldingStill watches target for writes by other programs.
Result<FileAsRead> ReadPlayerFile(FileAccess& files, FileWriter& writer, const fs::path& file,
                                  const fs::path& target) {
    // Filled by the callback when the read fails, and returned in place of the bytes.
    Error unreadable;
    std::optional<FileAsRead> read =
        ReadHoldingStill(writer, target, [&]() -> std::optional<std::string> {
            Result<std::string> bytes = ReadConfigurationFile(files, file);
            if (!bytes.HasValue()) {
                unreadable = bytes.Failure();
                return std::nullopt;
            }
            return std::move(bytes.Value());
        });
    if (!read) {
        return unreadable;
    }
    return std::move(*read);
}

Result<FixOutcome> FixConfiguration(FileAccess& files, FileWriter& writer, const fs::path& file) {
    // Writes go to the file behind links, so the links themselves stay in place.
    const fs::path target = FileBehindLinks(files, file);
    const Result<FileAsRead> readFile = ReadPlayerFile(files, writer, file, target);
    if (!readFile.HasValue()) {
        return readFile.Failure();
    }
    const FileAsRead& read = readFile.Value();
    const std::string& bytes = read.bytes;
    FixOutcome run;
    // The report of the bytes as read. It stands whenever nothing gets written.
    run.report = CheckBytes(PathText(file), bytes);
    if (std::optional<std::string> why = WhyNotFixable(bytes)) {
        run.untouched = std::move(*why);
        return run;
    }
    FixedText fixed = FixBytes(bytes);
    run.made = std::move(fixed.made);
    run.settled = fixed.settled;
    // No fixes means no write and no backup.
    if (run.made.empty()) {
        return run;
    }
    // Checked before any write. A refusal clears made and sets settled, so the outcome lists no
    // fixes. untouched takes the reason, and error adds what to do.
    if (const std::optional<Unwritable> found = writer.WhyNotWritable(target)) {
        WriteRefusal refusal = WordRefusal(*found, PathText(file), WrittenBy::Fix);
        run.made.clear();
        run.settled = true;
        run.refused = true;
        run.error = refusal.why + "; nothing was written; " + refusal.how;
        run.untouched = std::move(refusal.why);
        return run;
    }
    // read is passed along so the rewrite can tell whether the file changed since it was read.
    const Rewritten rewritten = RewriteText(writer, target, read, fixed.bytes, ".fixing");
    // Set before the outcome is checked, so failed writes still report the links and the backup.
    run.names = read.state.links;
    run.inPlace = rewritten.inPlace;
    run.backup = PathText(rewritten.backup);
    if (rewritten.outcome == Rewritten::Outcome::ChangedMeanwhile) {
        run.error = ChangedMeanwhile(file);
        return run;
    }
    if (rewritten.outcome != Rewritten::Outcome::Written) {
        run.error = WordRewriteFailure(rewritten, file);
        return run;
    }
    // Only a written file is checked again.
    return Rechecked(files, file, std::move(run));
}

std::string WordRewriteFailure(const Rewritten& rewritten, const fs::path& file) {
    const CreatedUnderFreeName& made = rewritten.failedCreate;
    // For AllTaken, the text counts the name itself plus kFreeNamesTried - 1 numbered names after
    // it.
    const std::string notMade = made.outcome == CreatedUnderFreeName::Outcome::AllTaken
                                    ? "cannot write " + PathText(made.path) + ": it and " +
                                          std::to_string(kFreeNamesTried - 1) +
                                          " numbered names after it are taken"
                                    : "cannot write " + PathText(made.path) + ": " + made.why;
    const std::string backup = PathText(rewritten.backup);
    // Each failure says which of the file and its backup hold what, so the player knows where the
    // original is.
    switch (rewritten.outcome) {
        case Rewritten::Outcome::NoBackup:
            return notMade + "; nothing was written, and " + PathText(file) + " is as it was";
        case Rewritten::Outcome::NoFresh:
            return notMade + "; " + PathText(file) + " is as it was, and so is its backup " +
                   backup;
        case Rewritten::Outcome::InPlaceFailed:
            return "cannot write " + PathText(file) + " in place: " + rewritten.why +
                   "; its backup " + backup + " holds the original";
        case Rewritten::Outcome::ReplaceFailed:
            return "cannot replace " + PathText(file) + ": " + rewritten.why +
                   "; it is as it was, and so is its backup " + backup;
        // The caller handles these two outcomes before calling, so they get no wording here.
        case Rewritten::Outcome::Written:
        case Rewritten::Outcome::ChangedMeanwhile:
            break;
    }
    return std::string();
}

}  // namespace ostrelle::tool

#include "ostrelle/fix/fix_file.h"

#include <optional>
#include <utility>

#include "ostrelle/common/paths.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/safe_write.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// Replacing a symbolic link would leave the file it names as it was.
fs::path FileBehindLinks(FileAccess& files, const fs::path& file) {
    if (files.IsSymbolicLink(file)) {
        return files.FollowLinks(file).value_or(file);
    }
    return file;
}

// Under the first free name of file + suffix, file + suffix + 1, ...: a file
// already there is never overwritten.
std::optional<fs::path> CreateBeside(FileWriter& writer, const fs::path& file, const char* suffix,
                                     std::string_view bytes, const FileState& like,
                                     std::string& error) {
    const CreatedUnderFreeName made = CreateUnderFreeName(writer, file, suffix, bytes, like);
    switch (made.outcome) {
        case CreatedUnderFreeName::Outcome::Created:
            return made.path;
        case CreatedUnderFreeName::Outcome::Failed:
            error = "cannot write " + PathText(made.path) + ": " + made.why;
            return std::nullopt;
        case CreatedUnderFreeName::Outcome::AllTaken:
            break;
    }
    error = "cannot write " + PathText(NumberedName(file, suffix, 0)) + ": it and " +
            std::to_string(kFreeNamesTried - 1) + " numbered names after it are taken";
    return std::nullopt;
}

// The file is read through its link, and watched where the writes go.
Result<FileAsRead> ReadFixedFile(FileAccess& files, FileWriter& writer, const fs::path& file,
                                 const fs::path& target) {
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

// The run with the report of the file as the fix left it.
Result<FixOutcome> Rechecked(FileAccess& files, const fs::path& file, FixOutcome run) {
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

Result<FixOutcome> FixConfiguration(FileAccess& files, FileWriter& writer, const fs::path& file) {
    const fs::path target = FileBehindLinks(files, file);
    const Result<FileAsRead> readFile = ReadFixedFile(files, writer, file, target);
    if (!readFile.HasValue()) {
        return readFile.Failure();
    }
    const FileAsRead& read = readFile.Value();
    const std::string& bytes = read.bytes;
    FixOutcome run;
    run.report = CheckBytes(PathText(file), bytes);
    if (std::optional<std::string> why = WhyNotFixable(bytes)) {
        run.untouched = std::move(*why);
        return run;
    }
    FixedText fixed = FixBytes(bytes);
    run.made = std::move(fixed.made);
    run.settled = fixed.settled;
    if (run.made.empty()) {
        return run;
    }
    if (std::optional<Refusal> refusal = writer.WhyNotWritable(target, PathText(file))) {
        run.made.clear();
        run.settled = true;
        run.refused = true;
        run.error = refusal->why + "; nothing was written; " + refusal->how;
        run.untouched = std::move(refusal->why);
        return run;
    }
    // A new file in its place would leave the other names with the old text,
    // or take the owner of whoever runs the fix.
    run.names = read.state.links;
    run.inPlace = read.state.links > 1 || !writer.MayGiveOwner(read.state);
    std::string error;
    const std::optional<fs::path> backup =
        CreateBeside(writer, target, ".bak", bytes, read.state, error);
    if (!backup) {
        run.error = error + "; nothing was written, and " + PathText(file) + " is as it was";
        return run;
    }
    run.backup = PathText(*backup);
    if (run.inPlace) {
        switch (writer.WriteInPlace(target, read, fixed.bytes, error)) {
            case FileWriter::Written::Yes:
                break;
            case FileWriter::Written::Changed:
                writer.Remove(*backup);
                run.backup.clear();
                run.error = ChangedMeanwhile(file);
                return run;
            case FileWriter::Written::Failed:
                run.error = "cannot write " + PathText(file) + " in place: " + error +
                            "; its backup " + run.backup + " holds the original";
                return run;
        }
        return Rechecked(files, file, std::move(run));
    }
    const std::optional<fs::path> fresh =
        CreateBeside(writer, target, ".fixing", fixed.bytes, read.state, error);
    if (!fresh) {
        run.error =
            error + "; " + PathText(file) + " is as it was, and so is its backup " + run.backup;
        return run;
    }
    switch (writer.Replace(*fresh, target, read, error)) {
        case FileWriter::Written::Yes:
            break;
        case FileWriter::Written::Changed:
            writer.Remove(*fresh);
            writer.Remove(*backup);
            run.backup.clear();
            run.error = ChangedMeanwhile(file);
            return run;
        case FileWriter::Written::Failed:
            writer.Remove(*fresh);
            run.error = "cannot replace " + PathText(file) + ": " + error +
                        "; it is as it was, and so is its backup " + run.backup;
            return run;
    }
    return Rechecked(files, file, std::move(run));
}

}  // namespace ostrelle::tool

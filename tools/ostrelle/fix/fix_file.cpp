#include "ostrelle/fix/fix_file.h"

#include <optional>
#include <sstream>

#include "ostrelle/check/check_report.h"
#include "ostrelle/common/json.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/safe_write.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

constexpr int kWriteError = 2;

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
FileAsRead ReadFixedFile(FileAccess& files, FileWriter& writer, const fs::path& file,
                         const fs::path& target) {
    return ReadHoldingStill(
               writer, target,
               [&]() -> std::optional<std::string> { return ReadConfigurationFile(files, file); })
        .value_or(FileAsRead{});
}

std::string ChangedMeanwhile(const fs::path& file) {
    return PathText(file) +
           " changed while it was being fixed (another program wrote it); it keeps that change "
           "and nothing was written: run the fix again";
}

Json FixesJson(const std::vector<MadeFix>& made) {
    Json json = Json::array();
    for (const MadeFix& fix : made) {
        json.push_back({{"line", fix.line},
                        {"code", std::string(CodeName(fix.code))},
                        {"change", JsonText(fix.change)}});
    }
    return json;
}

}  // namespace

int FixRun::ExitStatus() const {
    return error.empty() ? report.ExitStatus() : kWriteError;
}

bool FixRun::HasReport() const {
    return error.empty() || refused;
}

FixRun FixConfiguration(FileAccess& files, FileWriter& writer, const fs::path& file) {
    const fs::path target = FileBehindLinks(files, file);
    const FileAsRead read = ReadFixedFile(files, writer, file, target);
    const std::string& bytes = read.bytes;
    FixRun run;
    run.report = CheckBytes(PathText(file), bytes);
    if (std::optional<std::string> why = WhyNotFixable(bytes)) {
        run.untouched = std::move(*why);
        return run;
    }
    FixResult fixed = FixBytes(bytes);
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
        run.report = CheckConfiguration(files, file);
        return run;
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
    run.report = CheckConfiguration(files, file);
    return run;
}

std::string FormatFixSummary(const FixRun& run) {
    std::ostringstream out;
    if (!run.untouched.empty()) {
        out << "fixed:    nothing, as " << run.untouched << "; the file is unchanged\n\n";
        return out.str();
    }
    if (run.made.empty()) {
        out << "fixed:    nothing to fix; the file is unchanged\n\n";
        return out.str();
    }
    out << "fixed:    " << run.made.size() << (run.made.size() == 1 ? " slip" : " slips")
        << ", at their lines in the original\n";
    for (const MadeFix& made : run.made) {
        std::string where = "line " + std::to_string(made.line);
        where.resize(std::max<std::size_t>(where.size(), 10), ' ');
        out << "  " << where << made.change << '\n';
    }
    if (!run.settled) {
        out << "  (stopped after " << kFixRounds
            << " rounds of fixes with more still to make; the report below shows what is left)\n";
    }
    if (run.inPlace && run.names > 1) {
        out << "written:  in place, as " << PrintableWhole(run.report.file) << " has " << run.names
            << " names (hard links), and all of them show the fix\n";
    } else if (run.inPlace) {
        out << "written:  in place, as a new file could not be given the owner and group of "
            << PrintableWhole(run.report.file) << '\n';
    }
    out << "backup:   " << PrintableWhole(run.backup) << ", the original as it was\n\n";
    return out.str();
}

Json FixJson(const FixRun& run) {
    return {{"fixed", FixesJson(run.made)},
            {"backup", JsonTextUnlessEmpty(run.backup)},
            {"settled", run.settled},
            {"untouched", JsonTextUnlessEmpty(run.untouched)},
            {"inPlace", run.inPlace}};
}

std::string FormatFixJson(const std::string& file, const FixRun& run) {
    if (!run.HasReport()) {
        return FormatJson({{"file", JsonText(file)},
                           {"error", JsonText(run.error)},
                           {"backup", JsonTextUnlessEmpty(run.backup)},
                           {"exitStatus", run.ExitStatus()}});
    }
    Json fields = FixJson(run);
    if (run.refused) {
        fields["error"] = JsonText(run.error);
    }
    return FormatReportJson(run.report, fields, run.ExitStatus());
}

}  // namespace ostrelle::tool

#include "ostrelle/fix/fix_file.h"

#include <optional>
#include <sstream>

#include "ostrelle/check/check_report.h"
#include "ostrelle/common/exit_status.h"
#include "ostrelle/common/json.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/platform/file_access.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

constexpr int kNamesTried = 1000;
constexpr int kReadsTried = 3;

// Replacing a symbolic link would leave the file it names as it was.
fs::path FileBehindLinks(FileAccess& files, const fs::path& file) {
    if (files.IsSymbolicLink(file)) {
        return files.FollowLinks(file).value_or(file);
    }
    return file;
}

fs::path Numbered(const fs::path& file, const char* suffix, int number) {
    fs::path name = file;
    name += suffix;
    if (number > 0) {
        name += std::to_string(number);
    }
    return name;
}

// Under the first free name of file + suffix, file + suffix + 1, ...: a file
// already there is never overwritten.
std::optional<fs::path> CreateUnderFreeName(FileWriter& writer, const fs::path& file,
                                            const char* suffix, std::string_view bytes,
                                            const FileState& like, std::string& error) {
    for (int number = 0; number < kNamesTried; ++number) {
        const fs::path name = Numbered(file, suffix, number);
        std::string why;
        switch (writer.CreateNew(name, bytes, like, why)) {
            case FileWriter::Created::Yes:
                return name;
            case FileWriter::Created::Failed:
                error = "cannot write " + PathText(name) + ": " + why;
                return std::nullopt;
            case FileWriter::Created::NameTaken:
                break;
        }
    }
    error = "cannot write " + PathText(Numbered(file, suffix, 0)) + ": it and " +
            std::to_string(kNamesTried - 1) + " numbered names after it are taken";
    return std::nullopt;
}

// The bytes with the file's state around the read; when the state differs
// after the read from before it, another program wrote meanwhile, and the
// file is read again. The compare before the write catches what is left.
FileAsRead ReadWithState(FileAccess& files, FileWriter& writer, const fs::path& file,
                         const fs::path& target) {
    FileAsRead read;
    for (int attempt = 0; attempt < kReadsTried; ++attempt) {
        const std::optional<FileState> before = writer.State(target);
        read.bytes = ReadConfigurationFile(files, file);
        const std::optional<FileState> after = writer.State(target);
        read.state = after.value_or(FileState{});
        if (before && after && before->SameStamp(*after)) {
            break;
        }
    }
    return read;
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
    return error.empty() ? report.ExitStatus() : ExitCode(ExitStatus::Failure);
}

bool FixRun::HasReport() const {
    return error.empty() || refused;
}

FixRun FixConfiguration(FileAccess& files, FileWriter& writer, const fs::path& file) {
    const fs::path target = FileBehindLinks(files, file);
    const FileAsRead read = ReadWithState(files, writer, file, target);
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
        CreateUnderFreeName(writer, target, ".bak", bytes, read.state, error);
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
        CreateUnderFreeName(writer, target, ".fixing", fixed.bytes, read.state, error);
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

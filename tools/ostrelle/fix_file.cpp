/*
 * Applies the automatic fixes to one configuration file and words the outcome as text or JSON.
 * FixConfiguration checks the bytes, fixes them, then writes a backup of the original and the
 * fixed bytes under free names beside the file, and swaps the fixed copy in with Replace. Each
 * failure stops the run, and its error says which files were left as they were. FormatFixSummary
 * and FormatFixJson only read the FixRun that results. A run with an error exits with status 2,
 * whatever the report says.
 */
#include "fix_file.h"

#include <optional>
#include <sstream>

#include "text.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// Counts the bare suffix and 999 numbered names after it.
constexpr int kNamesTried = 1000;
constexpr int kWriteError = 2;

// Replacing a symbolic link would leave the file it names as it was.
fs::path FileBehindLinks(const fs::path& file) {
    std::error_code error;
    // symlink_status looks at the link itself, and canonical resolves every link in the chain;
    // when resolving fails, the path is used as named.
    if (fs::is_symlink(fs::symlink_status(file, error))) {
        fs::path target = fs::canonical(file, error);
        if (!error) {
            return target;
        }
    }
    return file;
}

fs::path Numbered(const fs::path& file, const char* suffix, int number) {
    fs::path name = file;
    name += suffix;
    // Number 0 adds no digits, so for a.ini the names tried are a.ini.bak, a.ini.bak1, a.ini.bak2
    // and so on.
    if (number > 0) {
        name += std::to_string(number);
    }
    return name;
}

// Under the first free name of file + suffix, file + suffix + 1, ...: a file
// already there is never overwritten.
std::optional<fs::path> CreateUnderFreeName(FileWriter& writer, const fs::path& file,
                                            const char* suffix, std::string_view bytes,
                                            std::string& error) {
    for (int number = 0; number < kNamesTried; ++number) {
        const fs::path name = Numbered(file, suffix, number);
        std::string why;
        // Only NameTaken moves on to the next name; any other failure stops the search at once.
        switch (writer.CreateNew(name, bytes, why)) {
            case FileWriter::Created::Yes:
                return name;
            case FileWriter::Created::Failed:
                error = "cannot write " + name.string() + ": " + why;
                return std::nullopt;
            case FileWriter::Created::NameTaken:
                break;
        }
    }
    error = "cannot write " + Numbered(file, suffix, 0).string() + ": it and " +
            std::to_string(kNamesTried - 1) + " numbered names after it are taken";
    return std::nullopt;
}

std::string JsonFixes(const std::vector<MadeFix>& made) {
    std::ostringstream out;
    out << "[";
    for (std::size_t i = 0; i < made.size(); ++i) {
        // The first entry follows a newline and each later one a comma and newline, so two fixes
        // give "[\n    {...},\n    {...}\n  ]" and none gives "[]".
        out << (i == 0 ? "\n" : ",\n") << "    {\"line\": " << made[i].line
            << ", \"code\": " << JsonString(made[i].code)
            << ", \"change\": " << JsonString(made[i].change) << "}";
    }
    out << (made.empty() ? "]" : "\n  ]");
    return out.str();
}

std::string JsonOrNull(const std::string& text) {
    // An empty text stands for an absent value.
    return text.empty() ? "null" : JsonString(text);
}

}  // namespace

int FixRun::ExitStatus() const {
    // A write error overrides whatever status the report carries.
    return error.empty() ? report.ExitStatus() : kWriteError;
}

FixRun FixConfiguration(const fs::path& file, FileWriter& writer) {
    const std::string bytes = ReadConfigurationFile(file);
    FixRun run;
    // The report describes the original bytes; after a successful write it is replaced at the end.
    run.report = CheckBytes(file.string(), bytes);
    // A file that cannot be fixed gets no fixes and no write, only the reason.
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
    // Writes go to the file behind any links, while messages name the path the user gave.
    const fs::path target = FileBehindLinks(file);
    if (writer.IsReadOnly(target)) {
        run.error = file.string() + " is read-only; nothing was written";
        return run;
    }
    std::string error;
    // The backup is written before anything else, so a failure here leaves nothing written at all.
    const std::optional<fs::path> backup =
        CreateUnderFreeName(writer, target, ".bak", bytes, error);
    if (!backup) {
        run.error = error + "; nothing was written, and " + file.string() + " is as it was";
        return run;
    }
    run.backup = backup->string();
    // The fixed bytes go to a new name beside the target, so the target itself is touched only by
    // Replace.
    const std::optional<fs::path> fresh =
        CreateUnderFreeName(writer, target, ".fixing", fixed.bytes, error);
    if (!fresh) {
        run.error =
            error + "; " + file.string() + " is as it was, and so is its backup " + run.backup;
        return run;
    }
    if (!writer.Replace(*fresh, target, error)) {
        // The fixed copy is removed so that no stray file is left; the backup is kept.
        writer.Remove(*fresh);
        run.error = "cannot replace " + file.string() + ": " + error +
                    "; it is as it was, and so is its backup " + run.backup;
        return run;
    }
    // Checked again from disk, so the report shows what is left after the fixes.
    run.report = CheckConfiguration(file);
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
    out << "backup:   " << Printable(run.backup) << ", the original as it was\n\n";
    return out.str();
}

std::string FormatFixJson(const std::string& file, const FixRun& run) {
    // On an error the JSON holds only the file, the error, any backup and status 2, with no
    // report.
    if (!run.error.empty()) {
        return "{\n  \"file\": " + JsonString(file) + ",\n  \"error\": " + JsonString(run.error) +
               ",\n  \"backup\": " + JsonOrNull(run.backup) + ",\n  \"exitStatus\": 2\n}\n";
    }
    return FormatReportJson(run.report, FixJsonFields(run));
}

std::string FixJsonFields(const FixRun& run) {
    // Each field line ends with a comma and a newline, so more fields can follow this text.
    return "  \"fixed\": " + JsonFixes(run.made) + ",\n  \"backup\": " + JsonOrNull(run.backup) +
           ",\n  \"settled\": " + (run.settled ? "true" : "false") +
           ",\n  \"untouched\": " + JsonOrNull(run.untouched) + ",\n";
}

}  // namespace ostrelle::tool

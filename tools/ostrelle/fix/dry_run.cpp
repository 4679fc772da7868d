/*
 * Reads a configuration file and runs the same fix rounds as --fix on its bytes in memory, writing
 * nothing. DryRunFix collects the fixes, a check of the fixed text and a unified diff into one
 * DryRun. FormatDryRun and FormatDryRunJson then word that DryRun for people or as JSON. The exit
 * status of both rests on whether the diff is empty.
 */
#include "ostrelle/fix/dry_run.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include "ostrelle/check/check_report.h"
#include "ostrelle/common/exit_status.h"
#include "ostrelle/common/json.h"
#include "ostrelle/fix/fix.h"
#include "ostrelle/fix/unified_diff.h"

namespace ostrelle::tool {
namespace {

// Ends the first line of every plain-text outcome, so the reader sees at once that the file is
// unchanged.
constexpr char kNothingWritten[] = "; nothing was written\n";

// A change as --fix words it once made, worded as one it would make.
std::string WouldMake(std::string_view change) {
    // Prefixes are tried in order: "removed X" becomes "would remove X", keeping the rest of the
    // text as it was.
    constexpr std::pair<std::string_view, std::string_view> kVerbs[] = {
        {"moved ", "would move "}, {"removed ", "would remove "}, {"put ", "would put "}};
    for (const auto& [made, would] : kVerbs) {
        if (change.starts_with(made)) {
            return std::string(would) + std::string(change.substr(made.size()));
        }
    }
    // Any wording with none of those verbs keeps its whole text after "would change ".
    return "would change " + std::string(change);  // "[weapons] -> [Weapons]" and the like
}

}  // namespace

// Rests on the diff, not on the fixes listed: an unfixable file leaves the diff empty and so gives
// AllWell.
int DryRun::ExitStatus() const {
    return ExitCode(diff.empty() ? ExitStatus::AllWell : ExitStatus::Findings);
}

Result<DryRun> DryRunFix(FileAccess& files, const std::filesystem::path& file,
                         const std::string& name) {
    const Result<std::string> read = ReadConfigurationFile(files, file);
    if (!read.HasValue()) {
        return read.Failure();
    }
    const std::string& bytes = read.Value();
    DryRun dryRun;
    // An unfixable file gets a report of its bytes as they are, no fixes and no diff.
    if (std::optional<std::string> why = WhyNotFixable(bytes)) {
        dryRun.outcome.untouched = std::move(*why);
        dryRun.outcome.report = CheckBytes(name, bytes);
        return dryRun;
    }
    FixedText fixed = FixBytes(bytes);
    dryRun.outcome.made = std::move(fixed.made);
    dryRun.outcome.settled = fixed.settled;
    // The report is of the fixed bytes, so it shows what --fix would leave; the diff compares the
    // input with them, using each fixed line's origin.
    dryRun.outcome.report = CheckBytes(name, fixed.bytes);
    dryRun.diff = UnifiedDiff(name, bytes, fixed.bytes, fixed.origins);
    return dryRun;
}

std::string FormatDryRun(const DryRun& dryRun) {
    const FixOutcome& run = dryRun.outcome;
    std::ostringstream out;
    out << "dry run:  --fix would ";
    if (!run.untouched.empty()) {
        out << "fix nothing, as " << run.untouched << ", and leave the file as it is"
            << kNothingWritten;
        return out.str();
    }
    if (run.made.empty()) {
        out << "find nothing to fix and leave the file as it is" << kNothingWritten;
        return out.str();
    }
    out << "fix " << run.made.size() << (run.made.size() == 1 ? " slip" : " slips")
        << ", at their lines in the file" << kNothingWritten;
    for (const AppliedFix& made : run.made) {
        std::string where = "line " + std::to_string(made.line);
        where.resize(std::max<std::size_t>(where.size(), 10), ' ');
        out << "  " << where << WouldMake(made.change) << '\n';
    }
    // Fixes remained when the rounds ran out, so a real --fix would leave slips behind.
    if (!run.settled) {
        out << "  (it would stop after " << kFixRounds
            << " rounds of fixes with more still to make)\n";
    }
    out << '\n' << dryRun.diff;
    return out.str();
}

std::string FormatDryRunJson(const DryRun& dryRun) {
    // The fix fields, plus "dryRun" and the diff, with the exit status taken from the diff.
    Json fields = JsonOf(FixJson(dryRun.outcome));
    fields["dryRun"] = true;
    fields["diff"] = JsonText(dryRun.diff);
    return FormatReportJson(dryRun.outcome.report, ToJsonPart(std::move(fields)),
                            dryRun.ExitStatus());
}

}  // namespace ostrelle::tool

/*
 * Turns a FixOutcome into words for people and into JSON for tools. FormatFixSummary writes the
 * summary that stands above the check's report. FormatFixJson and FixJson both take the fix's
 * fields from one builder, FixFieldsJson, so the two JSON forms cannot drift apart. WordRefusal
 * picks its advice by the system's kind of permissions, mode bits or access lists, and words it
 * for either the fix or Save in Ostrelle Setup.
 */
#include "ostrelle/fix/fix_report.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>

#include "ostrelle/check/check_report.h"
#include "ostrelle/common/exit_status.h"
#include "ostrelle/common/json.h"
#include "ostrelle/common/text.h"

namespace ostrelle::tool {
namespace {

// Each fix becomes an object holding its line, the name of its finding code and its change. An
// empty list still gives an empty array, so "fixed" is present even when nothing was fixed.
Json FixesJson(const std::vector<AppliedFix>& made) {
    Json json = Json::array();
    for (const AppliedFix& fix : made) {
        json.push_back({{"line", fix.line},
                        {"code", std::string(CodeName(fix.code))},
                        {"change", JsonText(fix.change)}});
    }
    return json;
}

// Shared by FixJson and FormatFixJson. Backup and untouched are passed through JsonTextUnlessEmpty
// because they are empty when nothing was written or nothing was refused.
Json FixFieldsJson(const FixOutcome& run) {
    return {{"fixed", FixesJson(run.made)},
            {"backup", JsonTextUnlessEmpty(run.backup)},
            {"settled", run.settled},
            {"untouched", JsonTextUnlessEmpty(run.untouched)},
            {"inPlace", run.inPlace}};
}

// A name as a shell reads it: quoted when it holds anything but the plain
// characters of file names.
std::string ShellWord(std::string_view name) {
    // The cast to unsigned char keeps std::isalnum defined for bytes above 127.
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               std::string_view("._-/+,:@%").find(c) != std::string_view::npos;
    });
    // A leading '-' would be read as an option by chmod, so such a name is quoted with "./" in
    // front: -x.ini becomes './-x.ini'.
    if (plain && name.front() != '-') {
        return std::string(name);
    }
    std::string quoted = name.front() == '-' ? "'./" : "'";
    // Inside single quotes only the quote itself is special. Each ' therefore closes the quote,
    // adds an escaped quote and reopens: it's becomes 'it'\''s'.
    for (const char c : name) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// "to let the fix write it", as the player knows the writer.
std::string LetWrite(WrittenBy by) {
    return by == WrittenBy::Fix ? "to let the fix write it" : "to let Save write it";
}

// Who is to run as another account.
std::string Runner(WrittenBy by) {
    return by == WrittenBy::Fix ? "the fix" : "Ostrelle Setup";
}

// Permission bits are changed with chmod, by the owner or root.
WriteRefusal WordModeBitsRefusal(const Unwritable& found, std::string_view shown, WrittenBy by) {
    // The command is built once and is shared by the read-only advice and the access-denied advice
    // below.
    const std::string chmod = "chmod u+w " + ShellWord(shown);
    switch (found.bar) {
        case WriteBar::ReadOnly:
            return {std::string(shown) + " is read-only",
                    LetWrite(by) + ", make it writable first, as its owner (" + found.owner +
                        ") or root: " + chmod};
        case WriteBar::ReadOnlyVolume:
            return {std::string(shown) + " is on a read-only file system",
                    LetWrite(by) + ", copy it where it can be written"};
        // AccessDenied leaves the switch for the shared wording after it, which names both the
        // refused account and the owner.
        case WriteBar::AccessDenied:
            break;
    }
    return {found.account + " may not write " + std::string(shown) + ", which belongs to " +
                found.owner,
            LetWrite(by) + ", run " + Runner(by) + " as its owner (" + found.owner +
                "), making it writable first if need be: " + chmod};
}

// Windows players change the mark and the access lists in Explorer.
WriteRefusal WordAccessListsRefusal(const Unwritable& found, std::string_view shown, WrittenBy by) {
    // Only the read-only mark has its own advice here. Every other bar gets the Security tab
    // advice.
    if (found.bar == WriteBar::ReadOnly) {
        return {std::string(shown) + " is read-only",
                LetWrite(by) +
                    ", right-click it in Explorer, choose Properties, clear "
                    "Read-only and press OK"};
    }
    return {"Windows does not let this account write " + std::string(shown),
            LetWrite(by) +
                ", right-click it in Explorer, choose Properties, and on the "
                "Security tab give your account the Write permission, or run " +
                Runner(by) + " as an account that has it"};
}

}  // namespace

// Any value other than ModeBits gets the Windows wording.
WriteRefusal WordRefusal(const Unwritable& found, std::string_view shown, WrittenBy by) {
    return found.permissions == Permissions::ModeBits ? WordModeBitsRefusal(found, shown, by)
                                                      : WordAccessListsRefusal(found, shown, by);
}

// A non-empty error overrides the report's own status, even after a refusal, when the report is
// still shown.
int FixOutcome::ExitStatus() const {
    return error.empty() ? report.ExitStatus() : ExitCode(ExitStatus::Failure);
}

// A refusal keeps the report, as the file was read and checked. Any other error is a failed write,
// and the report is left out.
bool FixOutcome::HasReport() const {
    return error.empty() || refused;
}

std::string FormatFixSummary(const FixOutcome& run) {
    std::ostringstream out;
    // A file left alone shows only its reason. Nothing was written, so there is no writing and no
    // backup to mention.
    if (!run.untouched.empty()) {
        out << "fixed:    nothing, as " << run.untouched << "; the file is unchanged\n\n";
        return out.str();
    }
    if (run.made.empty()) {
        out << "fixed:    nothing to fix; the file is unchanged\n\n";
        return out.str();
    }
    // A count of 1 takes the singular: "1 slip", but "3 slips".
    out << "fixed:    " << run.made.size() << (run.made.size() == 1 ? " slip" : " slips")
        << ", at their lines in the original\n";
    for (const AppliedFix& made : run.made) {
        std::string where = "line " + std::to_string(made.line);
        where.resize(std::max<std::size_t>(where.size(), 10), ' ');
        out << "  " << where << made.change << '\n';
    }
    // When settled is false, the rounds ran out with fixes still to make, so the report below
    // still lists findings.
    if (!run.settled) {
        out << "  (stopped after " << kFixRounds
            << " rounds of fixes with more still to make; the report below shows what is left)\n";
    }
    // Writing in place has two causes, and names > 1 tells them apart: hard links, or else an
    // owner that a new file could not be given.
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

JsonPart FixJson(const FixOutcome& run) {
    return ToJsonPart(FixFieldsJson(run));
}

std::string FormatFixJson(const std::string& file, const FixOutcome& run) {
    // After a failed write, only the file, the error, the backup and the exit status are given.
    if (!run.HasReport()) {
        return FormatJson({{"file", JsonText(file)},
                           {"error", JsonText(run.error)},
                           {"backup", JsonTextUnlessEmpty(run.backup)},
                           {"exitStatus", run.ExitStatus()}});
    }
    Json fields = FixFieldsJson(run);
    // A refusal is the one case with both a report and an error, so the error sits beside the
    // fix's fields.
    if (run.refused) {
        fields["error"] = JsonText(run.error);
    }
    return FormatReportJson(run.report, ToJsonPart(std::move(fields)), run.ExitStatus());
}

}  // namespace ostrelle::tool

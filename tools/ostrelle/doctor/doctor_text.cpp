/*
 * Renders a DoctorReport as the console text the doctor prints. FormatDoctor walks the parts in
 * report order, giving each an aligned line followed by its fix and the findings and notes filed
 * under that part's name. After the parts come the loader's log, the host's log with the findings
 * filed under "hostLog", the configuration check, and the summary line. A folder error cuts all of
 * that short, leaving a single summary and fix. Note wraps warnings, fixes and notes to fit a
 * console line, and file names and log text pass through PrintableWhole or Printable before
 * output.
 */
#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>

#include "ostrelle/check/check_report.h"
#include "ostrelle/common/text.h"
#include "ostrelle/doctor/doctor.h"
#include "ostrelle/doctor/game_parts.h"

namespace ostrelle::tool {

std::string PartStateText(const PartReport& part) {
    // When the label differs from the file name, a found line adds the file name after a colon;
    // when they match, it would only repeat the label.
    const bool namedApart = part.label != part.file;
    switch (part.state) {
        case PartState::Missing:
            return "missing";
        case PartState::Misplaced:
            return "missing here, but found in " + PrintableWhole(part.elsewhere);
        case PartState::NotAFile:
            return "missing: " + PrintableWhole(part.file) + " here is not a file";
        case PartState::NotOstrelle:
            return "missing: " + PrintableWhole(part.file) + " here is not Ostrelle";
        case PartState::Unreadable:
            return std::string("found") + (namedApart ? ": " + PrintableWhole(part.file) : "") +
                   ", but it cannot be read";
        case PartState::Found:
            // Found drops out of the switch to build its text below, with the image's version
            // details appended.
            break;
    }
    std::string text = "found";
    if (namedApart) {
        text += ": " + PrintableWhole(part.file);
    }
    if (part.image) {
        switch (part.image->kind) {
            case ImageKind::Versioned:
                text += ", version " + part.image->version.Text();
                break;
            case ImageKind::NoVersion:
                text += ", with no version resource";
                break;
            case ImageKind::NotPe:
                text += ", but it is not a program file";
                break;
        }
    }
    return text;
}

namespace {

// Labels shorter than this are padded to it so part states line up; a longer label gets two blanks
// after it instead.
constexpr std::size_t kLabelWidth = 20;
// A console window opened by a double-click may be 80 columns wide; a line
// of 80 would wrap on some.
constexpr std::size_t kLineWidth = 79;

std::string Column(std::string label) {
    // A 6-letter label becomes 20 characters; a 25-letter file name becomes 27, pushing its state
    // right but still leaving two blanks before it.
    label.resize(std::max(label.size() + 2, kLabelWidth), ' ');
    return label;
}

std::string PartLine(const PartReport& part) {
    return Column(part.label) + PartStateText(part);
}

// "    what: text", wrapped at blanks to the width of a console window, the
// lines after the first indented under the text.
std::string Note(std::string_view what, std::string_view text) {
    // Wraps word by word. A word that would push the column past kLineWidth starts a new line,
    // indented under the text rather than under the head. For example, the head "    fix: " is 9
    // wide, so continuation lines begin with 9 blanks. A word longer than the width is never
    // broken, and the first word always goes on the head line.
    const std::string head = "    " + std::string(what) + ": ";
    const std::string indent(head.size(), ' ');
    std::string out = head;
    std::size_t column = head.size();
    bool first = true;
    while (!text.empty()) {
        // find returns npos when no blank is left, and min turns that into the whole remainder as
        // the last word.
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // The +1 counts the blank before the word: at column 70, a 9-letter word needs 80 > 79 and
        // wraps.
        if (!first && column + 1 + word.size() > kLineWidth) {
            out += '\n' + indent;
            column = indent.size();
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    return out + '\n';
}

// For the same part, findings print before notes, labelled warning/fix against note/next. Matching
// is by the part's stable name, or by "hostLog" for the host's log.
void WriteFindings(std::ostream& out, const DoctorReport& report, const std::string& part) {
    for (const DoctorFinding& finding : report.findings) {
        if (finding.part == part) {
            out << Note("warning", PrintableWhole(finding.message))
                << Note("fix", PrintableWhole(finding.fix));
            // Apart and at the line's start, so that copying it takes it whole.
            if (!finding.paste.empty()) {
                out << '\n' << PrintableWhole(finding.paste) << "\n\n";
            }
        }
    }
    for (const DoctorFinding& note : report.notes) {
        if (note.part == part) {
            out << Note("note", PrintableWhole(note.message))
                << Note("next", PrintableWhole(note.fix));
            if (!note.paste.empty()) {
                out << '\n' << PrintableWhole(note.paste) << "\n\n";
            }
        }
    }
}

// What the log shows of the last game start, in plain words.
constexpr char kStaleStart[] = "that start tells nothing of the ASI loader here: ";

// An unknown host kind prints nothing at all.
void WriteLastStart(std::ostream& out, const HostLog& log) {
    if (log.host == HostKind::Unknown) {
        return;
    }
    // The host's name line appears when the log gave a version or a build date; either one alone
    // is enough.
    if (log.hostVersion || log.hookBuild) {
        out << "    "
            << (log.host == HostKind::ScriptHookV2 ? "Script Hook RDR2 V2" : "Script Hook RDR2");
        if (log.hostVersion) {
            out << ' ' << Printable(*log.hostVersion);
        }
        if (log.hookBuild) {
            out << ", built " << Printable(*log.hookBuild);
        }
        out << '\n';
    }
    if (log.truncated) {
        out << "    only the end of this large log was read\n";
    }
    const std::string when = log.startTime.empty() ? "" : ", at " + Printable(log.startTime);
    switch (log.module) {
        case ModuleInLog::NoStart:
            // NoStart: the log holds no game start, so nothing is said of the module.
            break;
        case ModuleInLog::NotRegistered:
            out << "    Ostrelle was not loaded when the game last started" << when << '\n';
            break;
        case ModuleInLog::Registered:
            out << "    Ostrelle was loaded but not started when the game last started" << when
                << '\n';
            break;
        case ModuleInLog::Launched:
            out << "    Ostrelle was loaded and started when the game last started" << when << '\n';
            break;
    }
}

void WriteHostLog(std::ostream& out, const DoctorReport& report) {
    if (!report.hostLog) {
        // With no log, the host's findings are still printed, under the line saying the host has
        // not run.
        out << Column(kHostLogFile) << "none yet: Script Hook RDR2 has not run in this folder\n";
        WriteFindings(out, report, "hostLog");
        return;
    }
    const HostLog& log = *report.hostLog;
    out << Column(PrintableWhole(log.file));
    if (!log.readable) {
        out << "cannot be read\n";
    } else if (log.host == HostKind::Unknown) {
        out << "in a format ostrelle doctor cannot read\n";
    } else if (log.failureLine == 0) {
        out << "no failure reported\n";
    } else {
        out << "line " << log.failureLine << " reports a failure:\n"
            << "    " << Printable(log.failureText) << '\n';
    }
    if (log.readable) {
        WriteLastStart(out, log);
        // What that start showed need not hold for a loader put in since.
        const PartReport& loader = report.parts[static_cast<std::size_t>(Role::Loader)];
        // Both times must be known. The line appears only when the log recorded a start and the
        // loader's file is strictly newer than the log.
        if (log.module != ModuleInLog::NoStart && loader.modified && log.modified &&
            *loader.modified > *log.modified) {
            out << "    " << kStaleStart << PrintableWhole(loader.file) << " was put here\n";
        }
    }
    WriteFindings(out, report, "hostLog");
}

// The module or the loader, when put here after the loader's log was
// written; empty when neither was.
std::string NewerThan(const DoctorReport& report, const LoaderLog& log) {
    // The module is checked before the loader, so when both are newer the module is named.
    for (const Role role : {Role::Module, Role::Loader}) {
        const PartReport& part = report.parts[static_cast<std::size_t>(role)];
        if (part.modified && log.modified && *part.modified > *log.modified) {
            return part.file;
        }
    }
    return {};
}

// The loader's own log, when the folder holds one.
void WriteLoaderLog(std::ostream& out, const DoctorReport& report) {
    if (!report.loaderLog) {
        return;
    }
    const LoaderLog& log = *report.loaderLog;
    out << Column(PrintableWhole(log.file));
    if (!log.readable) {
        out << "cannot be read\n";
    } else if (!log.recognised) {
        out << "not in the ASI loader's format\n";
    } else if (const std::string newer = NewerThan(report, log); !newer.empty()) {
        out << "written before " << PrintableWhole(newer)
            << " was put here, so it cannot tell of it yet\n";
    } else if (log.ostrelle == ModuleInLoader::Loaded) {
        out << "the loader loaded " << kModuleFile << " when the game last started\n";
    } else if (log.ostrelle == ModuleInLoader::NotLoaded) {
        out << "the loader named " << kModuleFile << ", but did not load it\n";
    } else {
        out << "the loader did not name " << kModuleFile << " when the game last started\n";
    }
}

std::string Summary(const DoctorReport& report) {
    const int missing = report.Missing();
    const int warnings = report.Warnings();
    // The only note that changes the summary is one saying the host's log format could not be
    // read.
    const bool unread = std::any_of(
        report.notes.begin(), report.notes.end(),
        [](const DoctorFinding& note) { return note.code == DoctorCode::HostLogUnknown; });
    // No missing parts and no warnings, but an unreadable host log: the summary says the module's
    // loading is unknown rather than calling all well.
    if (missing == 0 && warnings == 0 && unread) {
        return "no warnings, but whether Ostrelle loads is unknown: ostrelle doctor cannot read "
               "the host's log";
    }
    if (missing == 0 && warnings == 0) {
        return "all is well: everything Ostrelle needs is in place";
    }
    std::string text;
    // Example: 1 missing and 3 warnings give "1 part missing or unusable, 3 warnings"; 0 missing
    // and 1 warning give "1 warning".
    if (missing > 0) {
        text =
            std::to_string(missing) + (missing == 1 ? " part" : " parts") + " missing or unusable";
    }
    if (warnings > 0) {
        text += (text.empty() ? "" : ", ") + std::to_string(warnings) +
                (warnings == 1 ? " warning" : " warnings");
    }
    return text;
}

}  // namespace

std::string DoctorSummary(const DoctorReport& report) {
    if (!report.folderError.empty()) {
        return "cannot look into this folder: " + report.folderError;
    }
    return Summary(report);
}

std::string FormatDoctor(const DoctorReport& report) {
    std::ostringstream out;
    out << "ostrelle " << report.toolVersion << " doctor: " << PrintableWhole(report.folder)
        << "\n\n";
    if (!report.folderError.empty()) {
        out << DoctorSummary(report) << '\n'
            << Note("fix", std::string("name the game folder, the one that holds ") + kGameFile +
                               ": ostrelle doctor \"GAME FOLDER\"");
        return out.str();
    }
    // Parts print in report order, each followed by its fix when it has one and then by the
    // findings filed under its stable name.
    for (const PartReport& part : report.parts) {
        out << PartLine(part) << '\n';
        if (!part.fix.empty()) {
            out << Note("fix", PrintableWhole(part.fix));
        }
        WriteFindings(out, report, part.part);
    }
    WriteLoaderLog(out, report);
    WriteHostLog(out, report);
    // A check report takes precedence over a check error; with neither, the configuration section
    // is left out.
    if (report.check) {
        out << "\n"
            << kConfigurationFile << ", as the module reads it:\n"
            << FormatReport(*report.check);
    } else if (!report.checkError.empty()) {
        out << "\n" << kConfigurationFile << ": " << report.checkError << '\n';
    }
    out << '\n' << Summary(report) << '\n';
    return out.str();
}

}  // namespace ostrelle::tool

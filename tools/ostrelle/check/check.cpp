/*
 * Turns a configuration file into a CheckReport: the bytes come through a FileAccess, are parsed
 * into a CheckInput, and RunChecks turns that into the findings. When the bytes cannot be read,
 * the call returns an Error carrying ExitStatus::Failure instead of throwing, with a reason built
 * from the kind of thing FileAccess finds at the path. CodeName maps each FindingCode to the
 * stable string that text and JSON output and the tests compare against. ExitStatus counts only
 * warnings, so notes alone leave it at AllWell.
 */
#include "ostrelle/check/check.h"

#include <algorithm>
#include <utility>

#include "ostrelle/check/check_reading.h"
#include "ostrelle/check/checks.h"
#include "ostrelle/common/exit_status.h"
#include "ostrelle/common/paths.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// Each kind gives a reason the player can act on; ReservedDevice and EndsInSeparator splice
// found.detail into their text, and Other gives found.detail on its own.
std::string WhyUnreadable(const FileKindFound& found) {
    switch (found.kind) {
        case FileKind::Missing:
            return "no such file";
        case FileKind::File:
            return "it cannot be opened for reading";
        case FileKind::Folder:
            return "it is a folder";
        case FileKind::NamedPipe:
            return "it is a named pipe (FIFO), not a file";
        case FileKind::Device:
            return "it is a device, not a file";
        case FileKind::Socket:
            return "it is a socket, not a file";
        case FileKind::ReservedDevice:
            return "Windows takes the name for the device " + found.detail +
                   ", not a file: it keeps CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 for "
                   "devices in every folder, with an extension too; give the file another name";
        case FileKind::LinkLoop:
            return "it is a symbolic link that leads round in a loop";
        case FileKind::BrokenLink:
            return "it is a symbolic link to a file that does not exist";
        case FileKind::EndsInSeparator:
            return "a file's name cannot end in \"" + found.detail + "\": leave it out";
        case FileKind::FileOnTheWay:
            return "a part of the path before the file's name is a file, not a folder";
        case FileKind::InvalidName:
            return "the name holds a character that names cannot, such as : * ? \" < > |";
        case FileKind::Other:
            break;
    }
    return found.detail;
}

}  // namespace

// Every enumerator has its own case and there is no default; a value outside the enumeration falls
// out of the switch and gets an empty name.
std::string_view CodeName(FindingCode code) {
    switch (code) {
        case FindingCode::Utf16:
            return "utf16";
        case FindingCode::CrLineEnds:
            return "cr-line-ends";
        case FindingCode::BomHidesHeader:
            return "bom-hides-header";
        case FindingCode::DoubleBom:
            return "double-bom";
        case FindingCode::EndOfFileMark:
            return "end-of-file-mark";
        case FindingCode::HeaderRemark:
            return "header-remark";
        case FindingCode::SectionSpelling:
            return "section-spelling";
        case FindingCode::KeySpelling:
            return "key-spelling";
        case FindingCode::ListWithoutEquals:
            return "list-without-equals";
        case FindingCode::ListEndedEarly:
            return "list-ended-early";
        case FindingCode::BlankAfterEquals:
            return "blank-after-equals";
        case FindingCode::NulInName:
            return "nul-in-name";
        case FindingCode::RemarkInName:
            return "remark-in-name";
        case FindingCode::NameCase:
            return "name-case";
        case FindingCode::SeveralNames:
            return "several-names";
        case FindingCode::NameForm:
            return "name-form";
        case FindingCode::UnknownWeapon:
            return "unknown-weapon";
        case FindingCode::FiresAgain:
            return "fires-again";
        case FindingCode::NotAFirearm:
            return "not-a-firearm";
        case FindingCode::DuplicateName:
            return "duplicate-name";
        case FindingCode::SwitchMisplaced:
            return "switch-misplaced";
        case FindingCode::SwitchNotZero:
            return "switch-not-zero";
        case FindingCode::EmptyList:
            return "empty-list";
    }
    return "";
}

int CheckReport::Count(Severity severity) const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [&](const Finding& f) {
        return f.severity == severity;
    }));
}

// Warnings alone decide the status; ExitCode turns the named status into the process's number.
int CheckReport::ExitStatus() const {
    return ExitCode(Count(Severity::Warning) > 0 ? ExitStatus::Findings : ExitStatus::AllWell);
}

CheckReport CheckBytes(const std::string& file, const std::string& bytes) {
    const ConfigurationReading reading = ReadConfigurationBytes(bytes);
    // Not const, so that its weapons can be moved into the report once the checks are done with
    // them.
    CheckInput input(reading);
    CheckReport report;
    report.file = file;
    report.enabled = input.enabled;
    if (input.switchLine != nullptr) {
        report.switchLine = input.switchLine->number;
        report.switchText = std::string(TrimListLine(input.switchLine->text));
    }
    // RunChecks must run before the move, because the checks read input.weapons and would find it
    // empty afterwards.
    report.findings = RunChecks(input);
    report.weapons = std::move(input.weapons);  // the checks are done with them
    return report;
}

// The file is read once; the module's readers and loader then run on those
// bytes in memory, apart from the module's own state.
Result<std::string> ReadConfigurationFile(FileAccess& files, const fs::path& file) {
    // The whole file is read through the given FileAccess; on failure, the same FileAccess is
    // asked what is at the path, to explain why.
    std::optional<std::string> bytes = files.ReadWhole(file);
    if (!bytes) {
        return Error{ExitStatus::Failure,
                     "cannot read " + PathText(file) + ": " + WhyUnreadable(files.Kind(file))};
    }
    return std::move(*bytes);
}

Result<CheckReport> CheckConfiguration(FileAccess& files, const fs::path& file) {
    const Result<std::string> bytes = ReadConfigurationFile(files, file);
    // A failed read passes its Error through unchanged, so the caller sees the same status and
    // message.
    if (!bytes.HasValue()) {
        return bytes.Failure();
    }
    return CheckBytes(PathText(file), bytes.Value());
}

}  // namespace ostrelle::tool

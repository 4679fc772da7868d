/*
 * Small shared helpers for the verdicts: finding a part by its role, adding a warning or a note
 * with no paste text, and naming part versions, the module, the host and the loader file in
 * messages.
 */
#include "ostrelle/doctor/verdict_support.h"

#include <utility>

namespace ostrelle::tool {

const PartReport& PartOf(const DoctorReport& report, Role role) {
    // at() throws std::out_of_range when parts holds fewer entries than the role's index.
    return report.parts.at(static_cast<std::size_t>(role));
}

void AddWarning(DoctorReport& report, std::string part, DoctorCode code, std::string message,
                std::string fix) {
    // The empty braces leave the paste text empty; a caller that needs one sets it on
    // findings.back() right after.
    report.findings.push_back({std::move(part), code, std::move(message), std::move(fix), {}});
}

void AddNote(DoctorReport& report, std::string part, DoctorCode code, std::string message,
             std::string fix) {
    report.notes.push_back({std::move(part), code, std::move(message), std::move(fix), {}});
}

std::string VersionText(const PartReport& part) {
    // A part that is not Found is named by its state before its image is looked at; a Found part
    // with no image, or of another kind, counts as not a program file.
    if (part.state != PartState::Found) {
        return part.state == PartState::Unreadable ? "unreadable" : "not found";
    }
    if (part.image && part.image->kind == ImageKind::Versioned) {
        return "version " + part.image->version.Text();
    }
    if (part.image && part.image->kind == ImageKind::NoVersion) {
        return "no version resource";
    }
    return "not a program file";
}

const char* ModuleFileName() {
    return GameParts()[static_cast<std::size_t>(Role::Module)].names.front();
}

std::string HostName(const HostLog& log) {
    return log.host == HostKind::ScriptHookV2 ? "Script Hook RDR2 V2" : "Script Hook RDR2";
}

std::string LoaderFile(const DoctorReport& report) {
    const PartReport& loader = PartOf(report, Role::Loader);
    // The name found in the folder; dinput8.dll only when no loader was found.
    return loader.state == PartState::Found ? loader.file : "dinput8.dll";
}

}  // namespace ostrelle::tool

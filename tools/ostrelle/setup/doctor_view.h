// The install state and the verdict of the players' window, both from the
// doctor's report: one decision and one wording, the same as
// `ostrelle doctor` prints.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/doctor/doctor.h"

namespace ostrelle::tool {

enum class ModuleState : std::uint8_t {
    NotInstalled,    // no Ostrelle.asi in the game folder
    SameRelease,     // Ostrelle.asi of this release
    Older,           // of an older release: Update
    Newer,           // of a newer release than this one
    VersionUnknown,  // there, but its version cannot be read
};

// What the Install button does.
enum class InstallAction : std::uint8_t { Install, Update, None };

struct InstallState {
    ModuleState module = ModuleState::NotInstalled;
    std::string installed;  // Ostrelle.asi's version, when it has one
    std::string release;    // this release's
    InstallAction install = InstallAction::Install;
    bool uninstall = false;  // there is an Ostrelle.asi, or a copy of it, to take out
};

// None when the folder cannot be looked into; else Update for an older
// module, and Install for the rest, which puts in only what differs.
InstallState InstallStateOf(const DoctorReport& report, std::string_view release);

enum class VerdictKind : std::uint8_t { Part, Warning, Note, Summary };

struct VerdictLine {
    VerdictKind kind = VerdictKind::Part;
    std::string label;  // a part's, such as "ASI loader"; empty for the others
    std::string text;   // the doctor's words
    std::string fix;    // what to do, when there is something
    std::string paste;  // a line to copy as it stands, when there is one
};

// The parts, then the warnings, then the notes, then the summary, in the
// doctor's words.
std::vector<VerdictLine> VerdictLines(const DoctorReport& report);

}  // namespace ostrelle::tool

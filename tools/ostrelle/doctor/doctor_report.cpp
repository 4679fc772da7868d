/*
 * Turns a doctor report into counts and an exit code. CodeName gives each finding code its stable
 * hyphenated name. Missing counts parts not found, or counts one when the folder itself could not
 * be examined. Warnings adds the report's findings to the configuration check's warnings, and
 * ExitStatus picks failure, findings or all-well from those two counts. Notes never enter any
 * count.
 */
#include "ostrelle/doctor/doctor.h"

#include <algorithm>

#include "ostrelle/common/exit_status.h"

namespace ostrelle::tool {

std::string_view CodeName(DoctorCode code) {
    switch (code) {
        case DoctorCode::NotAProgram:
            return "not-a-program";
        case DoctorCode::VersionDiffers:
            return "version-differs";
        case DoctorCode::CheckFailed:
            return "check-failed";
        case DoctorCode::HostFailed:
            return "host-failed";
        case DoctorCode::NativeMissingOurs:
            return "native-missing-ours";
        case DoctorCode::NativeMissingOther:
            return "native-missing-other";
        case DoctorCode::ModuleNotLoaded:
            return "module-not-loaded";
        case DoctorCode::ModuleNotStarted:
            return "module-not-started";
        case DoctorCode::ModuleNewerThanLog:
            return "module-newer-than-log";
        case DoctorCode::NoHostLog:
            return "no-host-log";
        case DoctorCode::ModuleCopy:
            return "module-copy";
        case DoctorCode::ProtonLoadsBuiltIn:
            return "proton-loads-built-in";
        case DoctorCode::Leftover:
            return "leftover";
        case DoctorCode::HostLogUnknown:
            return "host-log-unknown";
        case DoctorCode::HostStoppedEarly:
            return "host-stopped-early";
        case DoctorCode::ModuleException:
            return "module-exception";
        case DoctorCode::ScriptException:
            return "script-exception";
        case DoctorCode::LoaderSkippedModule:
            return "loader-skipped-module";
        case DoctorCode::ModuleNotInLoaderLog:
            return "module-not-in-loader-log";
        case DoctorCode::HostSkippedModule:
            return "host-skipped-module";
        case DoctorCode::ProtonBuildLoadsNative:
            return "proton-build-loads-native";
        case DoctorCode::PlayedWithoutHost:
            return "played-without-host";
        case DoctorCode::GameNewerThanHost:
            return "game-newer-than-host";
    }
    // Reached only for a value outside the listed enumerators; callers then get an empty name.
    return "";
}

int DoctorReport::Missing() const {
    // A folder that could not be examined counts as one missing part, whatever the parts vector
    // holds, so ExitStatus still reports failure.
    if (!folderError.empty()) {
        return 1;
    }
    // Every state but Found counts, so Misplaced and Unreadable parts make the install fail too,
    // not only Missing ones.
    return static_cast<int>(std::count_if(parts.begin(), parts.end(), [](const PartReport& part) {
        return part.state != PartState::Found;
    }));
}

int DoctorReport::Warnings() const {
    // Only the check's Warning-severity entries join the findings; with no check, findings alone
    // count.
    return static_cast<int>(findings.size()) + (check ? check->Count(Severity::Warning) : 0);
}

int DoctorReport::ExitStatus() const {
    // Missing parts outrank warnings: two missing parts and five warnings still give Failure.
    if (Missing() > 0) {
        return ExitCode(ExitStatus::Failure);
    }
    return ExitCode(Warnings() > 0 ? ExitStatus::Findings : ExitStatus::AllWell);
}

}  // namespace ostrelle::tool

// `ostrelle doctor`: whether a game folder holds everything a working install
// needs, side by side, and the failures players meet most.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/check/check.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/doctor/pe_version.h"
#include "ostrelle/platform/file_access.h"

namespace ostrelle::tool {

enum class PartState : std::uint8_t {
    Found,
    Missing,
    Misplaced,   // missing here, but one folder down
    NotAFile,    // the name is taken by a folder or something else that is no file
    Unreadable,  // the file is there but cannot be read
};

struct PartReport {
    std::string
        part;  // a stable name for tools: "game", "host", "loader", "module", "configuration"
    std::string label;  // what the report calls it: "RDR2.exe", "ASI loader"
    PartState state = PartState::Missing;
    std::string file;                   // the name found, spelt as in the folder
    std::string elsewhere;              // when misplaced: where it is, relative to the folder
    std::optional<ImageVersion> image;  // for a program or library that could be read
    std::string fix;                    // unless found
};

// The kinds of trouble the doctor warns of, beside the parts' states.
enum class DoctorCode : std::uint8_t {
    NotAProgram,     // a program or library part whose bytes are no program
    VersionDiffers,  // Ostrelle.asi from another release than the tool
    CheckFailed,     // the check of Ostrelle.ini stopped
    HostFailed,      // the host's log reports a failure
};

// The stable name of each, such as "version-differs", the same in text and
// in JSON.
std::string_view CodeName(DoctorCode code);

struct DoctorFinding {
    std::string part;  // as in PartReport, or "hostLog"
    DoctorCode code = DoctorCode::NotAProgram;
    std::string message;
    std::string fix;
};

struct HostLog {
    std::string file;  // as spelt in the folder
    bool readable = true;
    std::size_t failureLine = 0;  // the last line reporting FATAL or ERROR; 0 when none
    std::string failureText;
};

struct DoctorReport {
    std::string folder;
    std::string toolVersion;
    std::string folderError;  // set when the folder cannot be looked into at all
    std::vector<PartReport> parts;
    std::vector<DoctorFinding> findings;  // all warnings
    std::optional<HostLog> hostLog;       // when the folder holds one
    std::optional<CheckReport> check;     // Ostrelle.ini's, when it could be read
    std::string checkError;               // why it could not, when it could not

    int Missing() const;
    int Warnings() const;  // the doctor's own and those of the check
    // 0 all well, 1 warnings, 2 a part missing or the folder unreadable.
    int ExitStatus() const;
};

// Looks at folder through files; never throws for anything the folder holds.
// File names match in any case, on every platform: players copy Windows
// folders.
DoctorReport Diagnose(FileAccess& files, const std::filesystem::path& folder,
                      std::string_view toolVersion);

std::string FormatDoctor(const DoctorReport& report);
std::string FormatDoctorJson(const DoctorReport& report);

}  // namespace ostrelle::tool

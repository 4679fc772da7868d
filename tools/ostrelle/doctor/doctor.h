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
#include "ostrelle/common/json_part.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/discovery/heroic_launch.h"
#include "ostrelle/discovery/steam_launch.h"
#include "ostrelle/doctor/proton_prefix.h"
#include "ostrelle/files/pe_version.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/system_settings.h"

namespace ostrelle::tool {

enum class PartState : std::uint8_t {
    Found,
    Missing,
    Misplaced,    // missing here, but one folder down
    NotAFile,     // the name is taken by a folder or something else that is no file
    Unreadable,   // the file is there but cannot be read
    NotOstrelle,  // the module's name is taken by a file that is not Ostrelle
};

struct PartReport {
    std::string
        part;  // a stable name for tools: "game", "host", "loader", "module", "configuration"
    std::string label;  // what the report calls it: "RDR2.exe", "ASI loader"
    PartState state = PartState::Missing;
    std::string file;                      // the name found, spelt as in the folder
    std::string elsewhere;                 // when misplaced: where it is, relative to the folder
    std::optional<ImageVersion> image;     // for a program or library that could be read
    std::string fix;                       // unless found
    std::optional<std::int64_t> modified;  // when found: seconds since 1970 UTC
};

// The kinds of trouble the doctor warns of, beside the parts' states.
enum class DoctorCode : std::uint8_t {
    NotAProgram,             // a program or library part whose bytes are no program
    VersionDiffers,          // Ostrelle.asi from another release than the tool
    CheckFailed,             // the check of Ostrelle.ini stopped
    HostFailed,              // the host's log reports a failure other than a missing native
    NativeMissingOurs,       // the host lacks a native that the module calls
    NativeMissingOther,      // another script calls a native the host lacks
    ModuleNotLoaded,         // the host ran scripts, but the loader did not load the module
    ModuleNotStarted,        // note: loaded, but its main never ran
    ModuleNewerThanLog,      // note: the log is older than the module, so it cannot tell
    NoHostLog,               // note: the host has not run in this folder
    ModuleCopy,              // a second copy of the module, which the loader loads too
    ProtonLoadsBuiltIn,      // under Proton, wine's own loader library wins over the ASI loader
    HostLogUnknown,          // note: the log is in neither host's format, so it tells nothing
    HostStoppedEarly,        // the host stopped during its own start, before any script
    ModuleException,         // the module raised an exception in the last start
    ScriptException,         // note: another script raised one
    LoaderSkippedModule,     // the loader's log names the module but did not load it
    ModuleNotInLoaderLog,    // the loader's log of the last start does not name the module
    HostSkippedModule,       // the loader loaded the module, but the host never started it
    ProtonBuildLoadsNative,  // note: the Proton build loads the loader by itself
    PlayedWithoutHost,       // the game was played since the install, but the host did not run
    GameNewerThanHost,       // note: the game is newer than the version the host declares
    Leftover,                // note: an old file a replace left while a program used it
};

// The stable name of each, such as "version-differs", the same in text and
// in JSON.
std::string_view CodeName(DoctorCode code);

// A warning, or a note: something a player may want to know that needs no
// fix and leaves the exit status alone.
struct DoctorFinding {
    std::string part;  // as in PartReport, or "hostLog"
    DoctorCode code = DoctorCode::NotAProgram;
    std::string message;
    std::string fix;
    // A line to copy as it stands, after the fix: printed on a line of its
    // own and never wrapped.
    std::string paste;
};

// What the host's log says of one failure it reports.
enum class FailureKind : std::uint8_t {
    MissingNative,       // "Can't find native 0x...": a script calls a native the game lacks
    UnknownGameVersion,  // the host does not know this game build
    Exception,           // a script's code raised an exception the host caught
    Other,
};

struct HostFailure {
    std::size_t line = 0;  // in the file
    std::string text;      // the line, without its line end
    FailureKind kind = FailureKind::Other;
    std::optional<std::uint64_t> native;  // the missing native's hash
    // The script whose main the host launched last before the failure, or
    // the one an exception names; empty when none was.
    std::string script;
    bool ours =
        false;  // the missing native is one the module calls, or the exception is the module's
};

// Which host wrote the log: the two write the same file in formats of their
// own.
enum class HostKind : std::uint8_t {
    Unknown,       // neither format: the doctor cannot read it
    ScriptHook,    // Script Hook RDR2: "INIT: Started", registrations, "FATAL:"
    ScriptHookV2,  // Script Hook RDR2 V2: "[INIT] Initializing ScriptHook", "[SCRIPTS]"
};

// Whether the last game start the log shows loaded and started the module.
enum class ModuleInLog : std::uint8_t {
    NoStart,        // the log shows no game start
    NotRegistered,  // the host started, but never registered Ostrelle.asi
    Registered,     // registered, but its main never launched
    Launched,       // its main began to run
};

struct HostLog {
    std::string file;  // as spelt in the folder
    bool readable = true;
    // The last line of the last game start that reports FATAL or an error; 0
    // when none. Line numbers count from the file's first line, whatever ends
    // its lines: CR LF, LF or CR alone.
    std::size_t failureLine = 0;
    std::string failureText;

    HostKind host = HostKind::Unknown;
    // The host's own release ("1.9"), for a host that numbers them apart
    // from the game; else the version its header declares.
    std::optional<std::string> hostVersion;
    std::size_t startsInFile = 0;  // game starts in what was read

    // From the header line, when there is one: "1.0.1436.31" and "May  3 2022".
    std::optional<std::string> hookVersion;
    std::optional<std::string> hookBuild;
    bool truncated = false;  // only the tail of a large log was read
    // Of the last game start (from its "INIT: Started", or the whole log).
    ModuleInLog module = ModuleInLog::NoStart;
    std::string startTime;                 // as the log gives it, "17:46:41"; empty when unknown
    std::vector<std::string> scripts;      // registered, in order, as the log names them
    std::size_t moduleRegistrations = 0;   // how many of them are Ostrelle.asi's
    std::vector<HostFailure> failures;     // FATAL and error lines, in order
    std::vector<HostFailure> exceptions;   // scripts' exceptions, in order
    std::optional<std::int64_t> modified;  // the log's time, seconds since 1970 UTC
};

// What the ASI loader's own log, asiloader.log, says of Ostrelle.asi in the
// last game start it shows.
enum class ModuleInLoader : std::uint8_t {
    Absent,     // the loader loaded plugins, but never named the module
    Loaded,     // named, and loaded at an address
    NotLoaded,  // named, but the line after says no address
};

struct LoaderModule {
    std::string name;  // the file name, as the loader spells it
    bool loaded = false;
    std::string result;  // the line after it, without its blanks; empty when none
};

struct LoaderLog {
    std::string file;  // as spelt in the folder
    bool readable = true;
    bool recognised = false;            // the loader's format: its header, LOADER: or ASI: lines
    std::optional<std::string> build;   // "Jul 18 2021", from its header
    std::vector<LoaderModule> modules;  // of the last start, in order
    ModuleInLoader ostrelle = ModuleInLoader::Absent;
    std::optional<std::int64_t> modified;  // seconds since 1970 UTC
};

// For a game in a Steam library on Linux, which Proton runs, or one Heroic
// runs through wine: whether the game's launch options (Heroic: its
// WINEDLLOVERRIDES) let wine load the ASI loader.
struct ProtonReport {
    std::string launcher = "Steam";          // "Steam" or "Heroic"
    std::string steamFolder;                 // empty when no Steam folder lists the library
    std::vector<std::string> launchOptions;  // each Steam user's for the game
    std::string loader;        // the loader wine must load native first: "dinput8.dll"
    bool nativeFirst = false;  // some user's launch options do so
    std::string launchOption;  // the line that does so
    // Whether wine loads the loader in the game folder, from the strongest
    // evidence found: "host-log", "loader-log", "launch-options",
    // "prefix-registry" or "build"; empty when none says so.
    bool loaderLoads = false;
    std::string evidence;
    // The prefix registry's value for the loader, as written ("native,builtin").
    std::optional<std::string> prefixOverride;
    std::optional<ProtonBuild> build;
    std::optional<bool> buildLoadsNative;    // for dinput8.dll, by the table of builds
    std::optional<std::int64_t> lastPlayed;  // Steam's LastPlayed for the game
};

struct DoctorReport {
    std::string folder;
    std::string toolVersion;
    std::string folderError;  // set when the folder cannot be looked into at all
    std::vector<PartReport> parts;
    std::vector<DoctorFinding> findings;  // all warnings
    std::vector<DoctorFinding> notes;
    // The other .asi files the ASI loader loads that are Ostrelle (its very
    // bytes, or its product name), relative to the folder, '/' between names;
    // one that stands in for a missing Ostrelle.asi among them.
    std::vector<std::string> copies;
    std::optional<HostLog> hostLog;      // when the folder holds one
    std::optional<LoaderLog> loaderLog;  // when the folder holds asiloader.log
    std::optional<ProtonReport> proton;  // when Proton runs the game
    // When Steam last started the game (LastPlayed), on any system; nothing
    // for a game Steam does not keep.
    std::optional<std::int64_t> lastPlayed;
    std::optional<CheckReport> check;  // Ostrelle.ini's, when it could be read
    std::string checkError;            // why it could not, when it could not

    int Missing() const;
    int Warnings() const;  // the doctor's own and those of the check
    // 0 all well, 1 warnings, 2 a part missing or the folder unreadable.
    int ExitStatus() const;
};

// Looks at folder through files; never throws for anything the folder holds.
// File names match in any case, on every platform: players copy Windows
// folders. steam: what Steam keeps for the game when Proton runs it; heroic:
// what Heroic keeps for it when Heroic runs it; lastPlayed: when Steam last
// started the game where Proton does not run it (under Proton, steam's).
DoctorReport Diagnose(FileAccess& files, const std::filesystem::path& folder,
                      std::string_view toolVersion,
                      const std::optional<SteamLaunch>& steam = std::nullopt,
                      const std::optional<HeroicLaunch>& heroic = std::nullopt,
                      std::optional<std::int64_t> lastPlayed = std::nullopt);

// Diagnose, with what the launchers keep of the game in folder.
DoctorReport DiagnoseWithLaunchers(FileAccess& files, SystemSettings& settings,
                                   const std::filesystem::path& folder,
                                   std::string_view toolVersion);

// What the report says of a part's state after its label, such as "found,
// version 0.1.0" or "missing", for a program that shows the parts its own way.
std::string PartStateText(const PartReport& part);

// The report's last line, its verdict in plain words: "all is well: ...", or
// how many parts are missing and how many warnings there are.
std::string DoctorSummary(const DoctorReport& report);

std::string FormatDoctor(const DoctorReport& report);
std::string FormatDoctorJson(const DoctorReport& report);
// The object FormatDoctorJson prints, for a command that nests it.
JsonPart DoctorReportJson(const DoctorReport& report);

}  // namespace ostrelle::tool

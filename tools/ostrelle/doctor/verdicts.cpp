#include "ostrelle/doctor/verdicts.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/doctor/folder_listing.h"
#include "ostrelle/doctor/game_parts.h"
#include "ostrelle/doctor/module_copies.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

constexpr char kAgain[] = "start the game once, then run ostrelle doctor again";

const PartReport& Part(const DoctorReport& report, Role role) {
    return report.parts.at(static_cast<std::size_t>(role));
}

void Warn(DoctorReport& report, std::string part, DoctorCode code, std::string message,
          std::string fix) {
    report.findings.push_back({std::move(part), code, std::move(message), std::move(fix), {}});
}

void Note(DoctorReport& report, std::string part, DoctorCode code, std::string message,
          std::string fix) {
    report.notes.push_back({std::move(part), code, std::move(message), std::move(fix), {}});
}

std::string VersionText(const PartReport& part) {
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

const char* ModuleName() {
    return GameParts()[static_cast<std::size_t>(Role::Module)].names.front();
}

void JudgeModule(DoctorReport& report, const HostLog& log) {
    const PartReport& module = Part(report, Role::Module);
    const std::string when = log.startTime.empty() ? "" : " (at " + log.startTime + ")";
    switch (log.module) {
        case ModuleInLog::NoStart:
        case ModuleInLog::Launched:
            return;
        case ModuleInLog::Registered:
            Note(report, "hostLog", DoctorCode::ModuleNotStarted,
                 "Ostrelle was loaded when the game last started" + when +
                     ", but the game did not reach the point where scripts run: it was quit "
                     "before a save was loaded, or Script Hook RDR2 stopped first",
                 "load a save and play a moment, then run ostrelle doctor again");
            return;
        case ModuleInLog::NotRegistered:
            break;
    }
    // A missing or misplaced module has its own fix already; one in place
    // under a name of its own shows in the log under that name.
    if (module.state != PartState::Found ||
        std::any_of(log.scripts.begin(), log.scripts.end(), [&](const std::string& script) {
            return EqualsIgnoringCase(script, module.file);
        })) {
        return;
    }
    if (module.modified && log.modified && *module.modified > *log.modified) {
        Note(report, "hostLog", DoctorCode::ModuleNewerThanLog,
             module.file +
                 " was put here after the game last started, so the log cannot tell yet "
                 "whether it loads",
             kAgain);
        return;
    }
    // A host that stopped before it registered any script says why itself.
    if (log.scripts.empty() && !log.failures.empty()) {
        return;
    }
    const PartReport& loader = Part(report, Role::Loader);
    const std::string loaderFile = loader.state == PartState::Found ? loader.file : "dinput8.dll";
    std::string fix = module.file + " must sit in the game folder next to " + loaderFile +
                      ", the ASI loader from the Script Hook RDR2 download";
    // Where Proton is known to run the game, its own verdict says what the
    // launch options need, or that they have it.
    if (!report.proton) {
        fix += "; on Linux, Proton loads " + loaderFile + " only with " +
               NativeFirstLaunchOption(loaderFile) + " in the game's launch options in Steam";
    }
    Warn(report, "hostLog", DoctorCode::ModuleNotLoaded,
         "the ASI loader did not load " + module.file + " when the game last started" + when +
             ": Script Hook RDR2 ran, but Ostrelle was not among its scripts",
         fix);
}

void WarnOfMissingNative(DoctorReport& report, const HostFailure& failure) {
    const std::string native = NativeText(*failure.native);
    if (failure.ours) {
        Warn(report, "hostLog", DoctorCode::NativeMissingOurs,
             "Ostrelle calls a native that this game or Script Hook RDR2 lacks, " + native +
                 ": this Ostrelle needs an update for this game version",
             "get the newest Ostrelle release; until one is made for this game version, remove "
             "Ostrelle.asi so that the game and your other scripts run");
        return;
    }
    const bool named = !failure.script.empty() && !EqualsIgnoringCase(failure.script, ModuleName());
    if (named) {
        Warn(report, "hostLog", DoctorCode::NativeMissingOther,
             "another script calls a native this game lacks, " + native + ": likely " +
                 failure.script +
                 ", whose main started last before the failure. The failure stops Script Hook "
                 "RDR2, and Ostrelle with it",
             "update " + failure.script +
                 " for this game version, or take it out of the game folder, then start the "
                 "game again");
        return;
    }
    Warn(report, "hostLog", DoctorCode::NativeMissingOther,
         "another script calls a native this game lacks, " + native +
             ". The failure stops Script Hook RDR2, and Ostrelle with it",
         "update your other .asi scripts for this game version, or take them out one at a "
         "time to find the one that fails");
}

void WarnOfHostFailure(DoctorReport& report, const HostLog& log, bool unknownGameVersion) {
    const std::string game = VersionText(Part(report, Role::Game));
    const char* fix =
        "get the Script Hook RDR2 made for this game version and replace ScriptHookRDR2.dll "
        "and dinput8.dll with its files";
    if (unknownGameVersion && log.hookVersion) {
        Warn(report, "hostLog", DoctorCode::HostFailed,
             "Script Hook RDR2 " + *log.hookVersion +
                 " does not know this game version (RDR2.exe: " + game +
                 "): after a game update, Script Hook RDR2 needs an update too",
             fix);
        return;
    }
    Warn(report, "hostLog", DoctorCode::HostFailed,
         "Script Hook RDR2 reported a failure when the game last started with it; after a game "
         "update, Script Hook RDR2 needs an update too. RDR2.exe: " +
             game + "; ScriptHookRDR2.dll: " + VersionText(Part(report, Role::Host)),
         fix);
}

// Each missing native once; every other failure, and a last failing line that
// no missing native explains, under the one "host-failed" warning.
void JudgeFailures(DoctorReport& report, const HostLog& log) {
    std::vector<std::uint64_t> told;
    bool otherFailure = false;
    bool unknownGameVersion = false;
    bool lastLineTold = false;
    for (const HostFailure& failure : log.failures) {
        if (failure.kind != FailureKind::MissingNative || !failure.native) {
            otherFailure = true;
            unknownGameVersion =
                unknownGameVersion || failure.kind == FailureKind::UnknownGameVersion;
            continue;
        }
        lastLineTold = lastLineTold || failure.line == log.failureLine;
        if (std::find(told.begin(), told.end(), *failure.native) == told.end()) {
            told.push_back(*failure.native);
            WarnOfMissingNative(report, failure);
        }
    }
    if (otherFailure || (log.failureLine != 0 && !lastLineTold)) {
        WarnOfHostFailure(report, log, unknownGameVersion);
    }
}

// A copy that the host's log shows registered: a second registration of the
// module's own name, or one under the copy's name.
bool LogConfirms(const HostLog& log, const std::vector<std::string>& copies) {
    if (log.moduleRegistrations > 1) {
        return true;
    }
    return std::any_of(log.scripts.begin(), log.scripts.end(), [&](const std::string& script) {
        return std::any_of(copies.begin(), copies.end(), [&](const std::string& copy) {
            return !EqualsIgnoringCase(script, ModuleName()) &&
                   EqualsIgnoringCase(script, std::string_view(copy).substr(copy.rfind('/') + 1));
        });
    });
}

}  // namespace

std::string NativeText(std::uint64_t hash) {
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(hash));
    return text;
}

void JudgeHostLog(DoctorReport& report) {
    if (!report.hostLog) {
        Note(report, "hostLog", DoctorCode::NoHostLog,
             "whether Ostrelle loads shows in this log, which Script Hook RDR2 writes when the "
             "game starts with it",
             kAgain);
        return;
    }
    const HostLog& log = *report.hostLog;
    if (!log.readable) {
        return;
    }
    JudgeModule(report, log);
    JudgeFailures(report, log);
}

// Options the player set already can stay: the fix says where they go.
void WarnOfBuiltInLoader(DoctorReport& report, const std::string& part,
                         const ProtonReport& proton) {
    const auto set = std::find_if(proton.launchOptions.begin(), proton.launchOptions.end(),
                                  [](const std::string& options) { return !options.empty(); });
    const std::string loadsHere = "tell wine to load " + proton.loader + " from the game folder";
    std::string why = "the game has no launch options in Steam that " + loadsHere;
    std::string where = "put this line into Launch Options under General:";
    if (proton.steamFolder.empty()) {
        why =
            "no Steam folder that lists this library was found, so whether the game's launch "
            "options " +
            loadsHere + " is unknown";
    } else if (set != proton.launchOptions.end()) {
        why = "the game's launch options in Steam (" + *set + ") do not " + loadsHere;
        where =
            "put this line into Launch Options under General; what is there now can stay, "
            "its part before %command% at the front of the line and the rest at the end:";
    }
    Warn(report, part, DoctorCode::ProtonLoadsBuiltIn,
         "Steam runs the game through Proton, whose wine loads its own " + proton.loader +
             " instead of the ASI loader here, and then no .asi loads: " + why,
         "in Steam, open the game's Properties and " + where);
    report.findings.back().paste = proton.launchOption;
}

void JudgeProton(DoctorReport& report, const SteamLaunch& steam) {
    const PartReport& loader = Part(report, Role::Loader);
    ProtonReport proton;
    proton.steamFolder = steam.steamFolder.empty() ? "" : PathText(steam.steamFolder);
    proton.launchOptions = steam.launchOptions;
    proton.loader = loader.state == PartState::Found ? loader.file : "dinput8.dll";
    proton.nativeFirst = std::any_of(
        steam.launchOptions.begin(), steam.launchOptions.end(),
        [&](const std::string& options) { return LoadsNativeFirst(options, proton.loader); });
    proton.launchOption = NativeFirstLaunchOption(proton.loader);
    if (!proton.nativeFirst) {
        WarnOfBuiltInLoader(report, loader.part, proton);
    }
    report.proton = std::move(proton);
}

namespace {

// What a copy is beside the module in place, name.
std::string CopyKind(const ModuleCopy& copy, const std::string& name,
                     const std::optional<FileVersion>& reference) {
    if (copy.sameBytes) {
        return "a second copy of " + name;
    }
    const std::string version = " (version " + copy.image.version.Text() + ")";
    if (reference && copy.image.version.parts < reference->parts) {
        return "an older copy of Ostrelle" + version;
    }
    return "another copy of Ostrelle" + version;
}

// A lone copy where Ostrelle.asi is missing is the module: it loads all the
// same.
void TakeLoneCopyAsModule(FileAccess& files, const fs::path& folder, const ModuleCopy& copy,
                          DoctorReport& report) {
    PartReport& module = report.parts.at(static_cast<std::size_t>(Role::Module));
    module.state = PartState::Found;
    module.file = copy.name;
    module.elsewhere.clear();
    module.fix.clear();
    module.image = copy.image;
    if (const std::optional<FileFacts> facts = files.Facts(folder / PathFromUtf8(copy.name))) {
        module.modified = facts->modified;
    }
    Note(report, module.part, DoctorCode::ModuleCopy,
         "Ostrelle is in place as " + copy.name + " rather than " + ModuleName() +
             ": the ASI loader loads it all the same",
         "nothing is needed; to keep to one copy when you update, rename it " +
             std::string(ModuleName()));
}

}  // namespace

void FindCopies(FileAccess& files, const fs::path& folder, const FolderListing& listing,
                DoctorReport& report) {
    const PartReport& module = Part(report, Role::Module);
    std::optional<fs::path> own;
    if (module.state == PartState::Found) {
        own = PathFromUtf8(module.file);
    } else if (module.state == PartState::Misplaced) {
        own = PathFromUtf8(module.elsewhere);
    }
    const bool loaded = own && (module.state == PartState::Found ||
                                EqualsIgnoringCase(PathText(own->parent_path()), "scripts"));
    std::vector<ModuleCopy> copies = FindModuleCopies(files, folder, listing, own);
    for (const ModuleCopy& copy : copies) {
        report.copies.push_back(copy.name);
    }
    const bool absent = module.state == PartState::Missing || module.state == PartState::Misplaced;
    if (absent && !loaded && !copies.empty()) {
        TakeLoneCopyAsModule(files, folder, copies.front(), report);
        copies.erase(copies.begin());
    }
    const PartReport& inPlace = Part(report, Role::Module);
    const std::optional<FileVersion> reference =
        inPlace.state == PartState::Found && inPlace.image
            ? std::optional<FileVersion>(inPlace.image->version)
            : ParseFileVersion(report.toolVersion);
    const std::string name = inPlace.state == PartState::Found ? inPlace.file : ModuleName();
    std::vector<std::string> others;
    for (const ModuleCopy& copy : copies) {
        others.push_back(copy.name);
    }
    const bool confirmed = report.hostLog && LogConfirms(*report.hostLog, others);
    for (const ModuleCopy& copy : copies) {
        Warn(report, inPlace.part, DoctorCode::ModuleCopy,
             copy.name + " is " + CopyKind(copy, name, reference) +
                 ": the ASI loader loads both, and each presses attack after every shot" +
                 (confirmed ? "; the host's log confirms it: Ostrelle was registered more than "
                              "once when the game last started"
                            : ""),
             "remove " + copy.name);
    }
}

}  // namespace ostrelle::tool

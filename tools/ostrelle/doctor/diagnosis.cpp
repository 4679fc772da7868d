/*
 * Examines a game folder through FileAccess and builds the DoctorReport for the doctor command.
 * Diagnose creates a Doctor that lists the folder once and runs a fixed sequence: it examines each
 * part from GameParts, sorts out other copies of the module, reads the host and loader logs under
 * the module's name, then adds the copy, leftover, launcher, host-log and game-version verdicts in
 * turn. Each step after the parts reads what the earlier ones left in the report, so the order
 * matters. DiagnoseWithLaunchers first looks up the Steam or Heroic launch records for the folder.
 */
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "ostrelle/common/paths.h"
#include "ostrelle/common/result.h"
#include "ostrelle/common/text.h"
#include "ostrelle/discovery/launch_records.h"
#include "ostrelle/doctor/copy_verdicts.h"
#include "ostrelle/doctor/doctor.h"
#include "ostrelle/doctor/game_parts.h"
#include "ostrelle/doctor/game_version_verdict.h"
#include "ostrelle/doctor/heroic_verdict.h"
#include "ostrelle/doctor/host_log.h"
#include "ostrelle/doctor/host_log_verdicts.h"
#include "ostrelle/doctor/loader_log.h"
#include "ostrelle/doctor/module_copies.h"
#include "ostrelle/doctor/proton_prefix.h"
#include "ostrelle/doctor/proton_verdict.h"
#include "ostrelle/files/folder_listing.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// A system message without the line end and full stop that some carry.
std::string Sentence(std::string text) {
    // Trims only from the end: "Access is denied.\r\n" becomes "Access is denied", and a message
    // made only of these characters becomes empty.
    while (!text.empty() && (text.back() == ' ' || text.back() == '.' || text.back() == '\r' ||
                             text.back() == '\n')) {
        text.pop_back();
    }
    return text;
}

class Doctor {
  public:
    Doctor(FileAccess& files, const fs::path& folder, std::string_view toolVersion,
           const std::optional<SteamLaunch>& steam, const std::optional<HeroicLaunch>& heroic,
           std::optional<std::int64_t> lastPlayed)
        : files_(files),
          folder_(folder),
          steam_(steam),
          heroic_(heroic),
          listing_(files.ListFolder(folder)),
          below_(files, folder, listing_) {
        report_.toolVersion = toolVersion;
        report_.folder = PathText(files.Absolute(folder));
        // When Steam records exist, their LastPlayed is used even if empty, and the separate
        // lastPlayed is ignored.
        report_.lastPlayed = steam ? steam->lastPlayed : lastPlayed;
    }

    DoctorReport Run() {
        // A folder that cannot be listed ends the run before any part is examined; folderError
        // carries the whole verdict.
        if (!listing_.listed) {
            report_.folderError = IsFileKind(files_.Kind(folder_).kind)
                                      ? "it is a file, not a folder"
                                      : Sentence(listing_.error);
            return std::move(report_);
        }
        // report_.parts is later indexed by Role, so GameParts must list the parts in Role order.
        for (const GamePart& spec : GameParts()) {
            report_.parts.push_back(Examine(spec));
        }
        // FindCopies may put a copy in the module's place, so it runs before ReadLogs takes the
        // module's name; WarnOfCopies then needs the host log that ReadLogs stores.
        const std::vector<ModuleCopy> copies = FindCopies(files_, folder_, listing_, report_);
        ReadLogs();
        WarnOfCopies(report_, copies);
        NoteLeftovers(listing_, report_);
        if (steam_) {
            const PartReport& loader = report_.parts[static_cast<std::size_t>(Role::Loader)];
            // The prefix is judged for the loader file actually present, so a version.dll loader
            // is checked as such; with no loader found, dinput8.dll is assumed.
            const std::string dll = loader.state == PartState::Found ? loader.file : "dinput8.dll";
            JudgeProton(report_, *steam_, ReadProtonPrefix(files_, *steam_, dll));
        } else if (heroic_) {
            JudgeHeroic(report_, *heroic_);
        }
        JudgeHostLog(report_);
        JudgeGameVersion(report_);
        // The report is moved out, so each Doctor yields one report; Diagnose runs a temporary
        // once.
        return std::move(report_);
    }

  private:
    // Something that is there and no folder.
    static bool IsFileKind(FileKind kind) {
        return kind == FileKind::File || kind == FileKind::NamedPipe || kind == FileKind::Device ||
               kind == FileKind::Socket;
    }

    PartReport Examine(const GamePart& spec) {
        PartReport part;
        part.part = spec.part;
        part.label = spec.label;
        const FolderEntry* entry = nullptr;
        // Names are tried in the spec's order, and the first one listed wins.
        for (const char* name : spec.names) {
            entry = FindName(listing_, name);
            if (entry != nullptr) {
                break;
            }
        }
        if (entry == nullptr) {
            part.state = PartState::Missing;
            part.fix = spec.fixWhenMissing;
            if (spec.mayBeOneDown) {
                // Only the spec's first name is searched for one folder down.
                if (const std::optional<fs::path> there = below_.Find(spec.names.front())) {
                    part.state = PartState::Misplaced;
                    part.elsewhere = PathText(*there);
                    part.fix = "move it from " + PathText(there->parent_path()) +
                               " into this folder: it must sit next to RDR2.exe";
                }
            }
            return part;
        }
        part.file = PathText(entry->name);
        if (entry->kind != EntryKind::File) {
            part.state = PartState::NotAFile;
            part.fix = "a folder or other non-file takes the name " + part.file +
                       ": rename it, then " + spec.fixWhenMissing;
            return part;
        }
        part.state = PartState::Found;
        const fs::path path = folder_ / entry->name;
        // modified stays unset when the file's facts cannot be read.
        if (const std::optional<FileFacts> facts = files_.Facts(path)) {
            part.modified = facts->modified;
        }
        if (spec.isImage) {
            part.image = ReadImageVersionOfFile(files_, path);
            // The branches exclude one another: a module that is not Ostrelle is neither reported
            // as a non-program nor compared with the tool's version.
            if (!part.image) {
                Unreadable(part);
            } else if (spec.role == Role::Module && !IsOstrelle(*part.image)) {
                NotOstrelle(part, path, spec);
            } else if (part.image->kind == ImageKind::NotPe) {
                Warn(part.part, DoctorCode::NotAProgram,
                     part.file + " is not a Windows program file; it may be damaged",
                     spec.fixWhenDamaged);
            } else if (spec.role == Role::Module) {
                CompareWithTool(part);
            }
        }
        // The configuration is checked whenever it is a file, whatever the image checks found.
        if (spec.role == Role::Configuration) {
            CheckConfigurationFile(part, path);
        }
        return part;
    }

    // The logs name the module by its name in the folder: a lone copy's
    // stands for Ostrelle.asi.
    void ReadLogs() {
        const PartReport& module = report_.parts.at(static_cast<std::size_t>(Role::Module));
        // A copy taken as the module may carry a folder, as in "scripts/Copy.asi"; the logs name
        // only "Copy.asi", so the folder is dropped.
        const std::string name = module.state == PartState::Found
                                     ? PathText(PathFromUtf8(module.file).filename())
                                     : std::string(kModuleFile);
        // Each log is read only when its file is listed in the game folder; otherwise its report
        // field stays empty.
        if (const FolderEntry* entry = FindName(listing_, kHostLogFile)) {
            report_.hostLog = ReadHostLog(files_, folder_, *entry, name);
        }
        if (const FolderEntry* entry = FindName(listing_, kLoaderLogFile)) {
            report_.loaderLog = ReadLoaderLog(files_, folder_, *entry, name);
        }
    }

    // Another file under the module's name: no Ostrelle is in place.
    void NotOstrelle(PartReport& part, const fs::path& path, const GamePart& spec) {
        const std::optional<FileFacts> facts = files_.Facts(path);
        part.state = PartState::NotOstrelle;
        // A size of 0 is passed when the file's facts cannot be read.
        part.fix = WhatItIsInstead(*part.image, facts ? facts->size : 0) + ": move it away, then " +
                   spec.fixWhenMissing;
    }

    static void Unreadable(PartReport& part) {
        part.state = PartState::Unreadable;
        part.fix = "check the file's permissions (Properties, Security) or copy it there again";
    }

    void CompareWithTool(const PartReport& part) {
        const std::optional<FileVersion> tool = ParseFileVersion(report_.toolVersion);
        // No warning when the module has no version resource or the tool's own version does not
        // parse.
        if (part.image->kind != ImageKind::Versioned || !tool || part.image->version == *tool) {
            return;
        }
        Warn(part.part, DoctorCode::VersionDiffers,
             "Ostrelle.asi is version " + part.image->version.Text() + ", this ostrelle is " +
                 report_.toolVersion + ": they come from different releases",
             "put Ostrelle.asi and ostrelle.exe from the same Ostrelle download into the game "
             "folder");
    }

    void CheckConfigurationFile(PartReport& part, const fs::path& file) {
        try {
            Result<CheckReport> check = CheckConfiguration(files_, file);
            // A failed check leaves no check report: the file counts as unreadable and the
            // failure's message is kept for the report.
            if (!check.HasValue()) {
                report_.checkError = check.Failure().message;
                Unreadable(part);
                return;
            }
            report_.check = std::move(check.Value());
        } catch (const std::exception& error) {
            report_.checkError = error.what();
            Warn(part.part, DoctorCode::CheckFailed,
                 std::string("the check stopped: ") + error.what(),
                 "run ostrelle check on the file to see more");
        }
    }

    void Warn(const std::string& part, DoctorCode code, std::string message, std::string fix) {
        report_.findings.push_back({part, code, std::move(message), std::move(fix), {}});
    }

    FileAccess& files_;
    fs::path folder_;
    // These refer to the caller's optionals, so a Doctor must not outlive them.
    const std::optional<SteamLaunch>& steam_;
    const std::optional<HeroicLaunch>& heroic_;
    FolderListing listing_;
    FoldersBelow below_;
    DoctorReport report_;
};

}  // namespace

DoctorReport Diagnose(FileAccess& files, const fs::path& folder, std::string_view toolVersion,
                      const std::optional<SteamLaunch>& steam,
                      const std::optional<HeroicLaunch>& heroic,
                      std::optional<std::int64_t> lastPlayed) {
    // The temporary lives until the end of the full expression, so the steam and heroic references
    // stay valid through Run.
    return Doctor(files, folder, toolVersion, steam, heroic, lastPlayed).Run();
}

DoctorReport DiagnoseWithLaunchers(FileAccess& files, SystemSettings& settings,
                                   const fs::path& folder, std::string_view toolVersion) {
    const LaunchRecords launched = FindLaunchRecords(files, settings, folder);
    return Diagnose(files, folder, toolVersion, launched.steam, launched.heroic,
                    launched.lastPlayed);
}

}  // namespace ostrelle::tool

/*
 * Adds a note, never a warning, when the game's file version is newer than the game version its
 * host declares. The host's version comes from its library's file version when that has one, else
 * from the version in its log's header. The check runs only when the game's version is known and
 * the log is not from the V2 host kind; with neither host source available, nothing is added.
 */
#include "ostrelle/doctor/game_version_verdict.h"

#include <algorithm>
#include <optional>
#include <string>

#include "ostrelle/doctor/verdict_support.h"

namespace ostrelle::tool {

void JudgeGameVersion(DoctorReport& report) {
    const PartReport& game = PartOf(report, Role::Game);
    if (!game.image || game.image->kind != ImageKind::Versioned ||
        (report.hostLog && report.hostLog->host == HostKind::ScriptHookV2)) {
        return;
    }
    const PartReport& dll = PartOf(report, Role::Host);
    std::optional<FileVersion> host;
    std::string declared;
    if (dll.image && dll.image->kind == ImageKind::Versioned) {
        host = dll.image->version;
        declared = dll.file;
    } else if (report.hostLog && report.hostLog->hookVersion) {
        host = ParseFileVersion(*report.hostLog->hookVersion);
        declared = "the header of " + report.hostLog->file;
    }
    // The game's build is its third number; the fourth is a revision that
    // the host's numbering does not follow.
    const auto& ours = game.image->version.parts;
    // Only the first three numbers are compared. Host 1.0.1436.31 against game 1.0.1491.50
    // compares 1436 < 1491, so a note is added; equal first three numbers never add a note,
    // whatever the fourth.
    if (!host || !std::lexicographical_compare(host->parts.begin(), host->parts.begin() + 3,
                                               ours.begin(), ours.begin() + 3)) {
        return;
    }
    AddNote(report, dll.part, DoctorCode::GameNewerThanHost,
            "RDR2.exe is version " + game.image->version.Text() + ", newer than the " +
                host->Text() + " that " + declared +
                " declares: Script Hook RDR2 may need the update made for this game version, "
                "though it often runs on a newer game; the host's log decides",
            "if the game or Ostrelle does not start, get the Script Hook RDR2 made for this game "
            "version");
}

}  // namespace ostrelle::tool

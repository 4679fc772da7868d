/*
 * Builds the careful write from its steps. ReadHoldingStill rereads a file until its stamp matches
 * before and after a read; CreateUnderFreeName makes each new file under the first free numbered
 * name; RewriteText makes a backup first, then writes in place or makes a fresh file and Replaces
 * the target with it. Each write is given the FileAsRead, so the writer answers Changed when the
 * file no longer holds what was read, and Conclude then drops the backup.
 */
#include "ostrelle/platform/safe_write.h"

#include <utility>

namespace ostrelle::tool {

namespace fs = std::filesystem;

namespace {

// A writer that keeps changing the file outruns any number of reads.
constexpr int kReadsTried = 3;

// A create that failed, naming the first of the names when all were taken.
CreatedUnderFreeName NamedFailure(CreatedUnderFreeName made, const fs::path& path,
                                  std::string_view suffix) {
    if (made.outcome == CreatedUnderFreeName::Outcome::AllTaken) {
        // AllTaken comes back with an empty path; number 0 names "save.ini" + ".bak" as
        // "save.ini.bak".
        made.path = NumberedName(path, suffix, 0);
    }
    return made;
}

// What a write came to. When another program wrote the file meanwhile,
// nothing was written, and the backup of what was read goes again.
void Conclude(FileWriter& writer, FileWriter::Written written, Rewritten::Outcome failure,
              Rewritten& done) {
    switch (written) {
        case FileWriter::Written::Yes:
            done.outcome = Rewritten::Outcome::Written;
            return;
        case FileWriter::Written::Changed:
            // The backup is removed and its path cleared, so the caller reports none kept; a
            // Failed write keeps it.
            writer.Remove(done.backup);
            done.backup.clear();
            done.outcome = Rewritten::Outcome::ChangedMeanwhile;
            return;
        case FileWriter::Written::Failed:
            done.outcome = failure;
            return;
    }
}

}  // namespace

fs::path NumberedName(const fs::path& path, std::string_view suffix, int number) {
    fs::path name = path;
    name += std::string(suffix);
    // Number 0 gets no digit, so names run "x.bak", "x.bak1", "x.bak2", with no "x.bak0".
    if (number > 0) {
        name += std::to_string(number);
    }
    return name;
}

CreatedUnderFreeName CreateUnderFreeName(FileWriter& writer, const fs::path& path,
                                         std::string_view suffix, std::string_view bytes,
                                         const FileState& like) {
    CreatedUnderFreeName made;
    for (int number = 0; number < kFreeNamesTried; ++number) {
        made.path = NumberedName(path, suffix, number);
        // Cleared on each try so no words from an earlier name stay.
        made.why.clear();
        // A taken name moves on to the next number; a failed create stops at once, naming the path
        // it failed on.
        switch (writer.CreateNew(made.path, bytes, like, made.why)) {
            case FileWriter::Created::Yes:
                made.outcome = CreatedUnderFreeName::Outcome::Created;
                return made;
            case FileWriter::Created::Failed:
                made.outcome = CreatedUnderFreeName::Outcome::Failed;
                return made;
            case FileWriter::Created::NameTaken:
                break;
        }
    }
    // All kFreeNamesTried names, numbers 0 to 999, were taken.
    made.outcome = CreatedUnderFreeName::Outcome::AllTaken;
    made.path.clear();
    made.why.clear();
    return made;
}

std::optional<FileAsRead> ReadHoldingStill(
    FileWriter& writer, const fs::path& watched,
    const std::function<std::optional<std::string>()>& read) {
    FileAsRead held;
    // Up to kReadsTried reads; each keeps the latest bytes with the state after it. When no two
    // states match, or State has nothing, the last read is returned with a default FileState, for
    // the write's compare to catch.
    for (int attempt = 0; attempt < kReadsTried; ++attempt) {
        const std::optional<FileState> before = writer.State(watched);
        std::optional<std::string> bytes = read();
        if (!bytes) {
            return std::nullopt;
        }
        held.bytes = std::move(*bytes);
        const std::optional<FileState> after = writer.State(watched);
        // The state after the read, so a write during the read shows as a later difference.
        held.state = after.value_or(FileState{});
        if (before && after && before->SameStamp(*after)) {
            break;
        }
    }
    return held;
}

fs::path FileBehindLinks(FileAccess& files, const fs::path& file) {
    if (files.IsSymbolicLink(file)) {
        // A link that cannot be followed gives the link itself.
        return files.FollowLinks(file).value_or(file);
    }
    return file;
}

Rewritten RewriteText(FileWriter& writer, const fs::path& target, const FileAsRead& read,
                      std::string_view bytes, std::string_view freshSuffix) {
    Rewritten done;
    // A file with more than one link, or whose owner cannot be kept, is written in place.
    done.inPlace = read.state.links > 1 || !writer.MayGiveOwner(read.state);
    // The backup holds read.bytes, what was read, not what the file may hold now.
    const CreatedUnderFreeName backup =
        CreateUnderFreeName(writer, target, ".bak", read.bytes, read.state);
    if (backup.outcome != CreatedUnderFreeName::Outcome::Created) {
        done.outcome = Rewritten::Outcome::NoBackup;
        done.failedCreate = NamedFailure(backup, target, ".bak");
        return done;
    }
    done.backup = backup.path;
    if (done.inPlace) {
        Conclude(writer, writer.WriteInPlace(target, read, bytes, done.why),
                 Rewritten::Outcome::InPlaceFailed, done);
        return done;
    }
    // The new bytes go to a fresh file; Replace moves it over target only when target still holds
    // what was read.
    const CreatedUnderFreeName fresh =
        CreateUnderFreeName(writer, target, freshSuffix, bytes, read.state);
    if (fresh.outcome != CreatedUnderFreeName::Outcome::Created) {
        done.outcome = Rewritten::Outcome::NoFresh;
        done.failedCreate = NamedFailure(fresh, target, freshSuffix);
        return done;
    }
    const FileWriter::Written written = writer.Replace(fresh.path, target, read, done.why);
    if (written != FileWriter::Written::Yes) {
        // On Changed or Failed the fresh file is removed, leaving target as it was.
        writer.Remove(fresh.path);
    }
    Conclude(writer, written, Rewritten::Outcome::ReplaceFailed, done);
    return done;
}

}  // namespace ostrelle::tool

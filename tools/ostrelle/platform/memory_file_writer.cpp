/*
 * Carries out FileWriter's operations on a MemoryFileAccess, with conditions set by a test kept in
 * four maps keyed by Key's absolute path text. Each write (CreateNew, Replace, WriteInPlace) first
 * runs BeforeWrite, which lands any pending write by another program and then gives a failure or
 * Replace obstacle set for the path. Replace and WriteInPlace then ask Holds whether the file
 * still has the state and bytes that were read before they change anything.
 */
#include "ostrelle/platform/memory_file_writer.h"

#include <utility>

#include "ostrelle/common/paths.h"

namespace ostrelle::tool {

namespace fs = std::filesystem;

void MemoryFileWriter::Refuse(const fs::path& path, Unwritable why) {
    // Setting a path again replaces its earlier refusal; Key lets a relative and an absolute
    // spelling of one path meet.
    refusals_[Key(path)] = std::move(why);
}

void MemoryFileWriter::FailWrites(const fs::path& path, std::string error) {
    failures_[Key(path)] = std::move(error);
}

void MemoryFileWriter::WriteMeanwhile(const fs::path& path, std::string bytes) {
    // Held until the next write to the path, which BeforeWrite applies and erases, so it happens
    // once.
    meanwhile_[Key(path)] = std::move(bytes);
}

void MemoryFileWriter::Obstruct(const fs::path& path, Intent intent, ObstacleFound found) {
    obstacles_[{Key(path), intent}] = std::move(found);
}

std::optional<FileState> MemoryFileWriter::State(const fs::path& path) {
    const std::optional<FileFacts> facts = files_.Facts(path);
    const std::optional<std::uint64_t> identity = files_.Identity(path);
    if (!facts || !identity) {
        return std::nullopt;
    }
    FileState state;
    state.size = facts->size;
    // A file added without a time gets stamp 0; volume is 1 for all, so the identity alone tells
    // files apart.
    state.modified = facts->modified.value_or(0);
    state.volume = 1;
    state.index = *identity;
    return state;
}

std::optional<Unwritable> MemoryFileWriter::WhyNotWritable(const fs::path& path) {
    const auto found = refusals_.find(Key(path));
    if (found == refusals_.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Memory files keep no owner, so RewriteText may always make a fresh file and replace.
bool MemoryFileWriter::MayGiveOwner(const FileState&) {
    return true;
}

FileWriter::Created MemoryFileWriter::CreateNew(const fs::path& path, std::string_view bytes,
                                                const FileState&, std::string& error) {
    if (std::optional<std::string> failure = BeforeWrite(path)) {
        error = std::move(*failure);
        return Created::Failed;
    }
    // Checked after BeforeWrite, so a pending write that lands on this name makes it taken.
    if (files_.Kind(path).kind != FileKind::Missing) {
        return Created::NameTaken;
    }
    if (const ObstacleFound found = FindObstacle(path.parent_path(), Intent::Add);
        found.kind != Obstacle::None) {
        error = found.system;
        return Created::Failed;
    }
    files_.AddFile(path, std::string(bytes));
    return Created::Yes;
}

FileWriter::Written MemoryFileWriter::Replace(const fs::path& from, const fs::path& to,
                                              const FileAsRead& read, std::string& error) {
    if (std::optional<std::string> failure = BeforeWrite(to)) {
        error = std::move(*failure);
        return Written::Failed;
    }
    // Changed leaves error untouched and the fresh file still at from.
    if (!Holds(to, read)) {
        return Written::Changed;
    }
    // Rename carries from's identity to `to`, so State(to) then shows a new index.
    files_.Rename(from, to);
    return Written::Yes;
}

FileWriter::Written MemoryFileWriter::WriteInPlace(const fs::path& path, const FileAsRead& read,
                                                   std::string_view bytes, std::string& error) {
    if (std::optional<std::string> failure = BeforeWrite(path)) {
        error = std::move(*failure);
        return Written::Failed;
    }
    if (!Holds(path, read)) {
        return Written::Changed;
    }
    files_.AddFile(path, std::string(bytes));
    return Written::Yes;
}

void MemoryFileWriter::Remove(const fs::path& path) {
    // A file obstructed for replace stays, as a file in use does on a disk.
    if (FindObstacle(path, Intent::Replace).kind == Obstacle::None) {
        files_.Remove(path);
    }
}

ObstacleFound MemoryFileWriter::FindObstacle(const fs::path& path, Intent intent) {
    const auto found = obstacles_.find({Key(path), intent});
    return found == obstacles_.end() ? ObstacleFound{} : found->second;
}

std::string MemoryFileWriter::Key(const fs::path& path) {
    return PathText(files_.Absolute(path));
}

std::optional<std::string> MemoryFileWriter::BeforeWrite(const fs::path& path) {
    // The pending write lands even when a set failure then ends this write, so a test can see
    // both.
    if (const auto write = meanwhile_.find(Key(path)); write != meanwhile_.end()) {
        files_.AddFile(path, std::move(write->second));
        meanwhile_.erase(write);
    }
    if (const auto failure = failures_.find(Key(path)); failure != failures_.end()) {
        return failure->second;
    }
    if (const ObstacleFound found = FindObstacle(path, Intent::Replace);
        found.kind != Obstacle::None) {
        return found.system;
    }
    return std::nullopt;
}

// The compare a disk allows is the file's stamp; memory can compare the bytes.
bool MemoryFileWriter::Holds(const fs::path& path, const FileAsRead& read) {
    const std::optional<FileState> state = State(path);
    // Comparing bytes as well catches a write that left the stamp as it was, as every file added
    // without a time has stamp 0.
    return state && state->SameStamp(read.state) && files_.ReadWhole(path) == read.bytes;
}

}  // namespace ostrelle::tool

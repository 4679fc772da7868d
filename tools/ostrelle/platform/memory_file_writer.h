// Writes into a MemoryFileAccess as the system's writer writes to a disk, and
// can be told to refuse a file, to fail, or to meet another program's write,
// so that a test reaches every way a write can end without a disk.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ostrelle/platform/file_writer.h"
#include "ostrelle/platform/memory_file_access.h"

namespace ostrelle::tool {

class MemoryFileWriter final : public FileWriter {
  public:
    explicit MemoryFileWriter(MemoryFileAccess& files) : files_(files) {}

    // WhyNotWritable gives this for the path, as for a read-only file.
    void Refuse(const std::filesystem::path& path, Unwritable why);
    // Every write to the path fails with this error, as when another program
    // holds the file.
    void FailWrites(const std::filesystem::path& path, std::string error);
    // Another program writes these bytes into the file just before the next
    // write to it.
    void WriteMeanwhile(const std::filesystem::path& path, std::string bytes);
    // FindObstacle reports this for the path and intent, as the system would
    // for a file in use, read-only or denied to this account. Where it stands
    // in the way of a replace, writes to the path fail with the system's
    // words and a removal leaves the file; in the way of adding to a folder,
    // no file can be made in it.
    void Obstruct(const std::filesystem::path& path, Intent intent, ObstacleFound found);

    std::optional<FileState> State(const std::filesystem::path& path) override;
    std::optional<Unwritable> WhyNotWritable(const std::filesystem::path& path) override;
    bool MayGiveOwner(const FileState& like) override;
    Created CreateNew(const std::filesystem::path& path, std::string_view bytes,
                      const FileState& like, std::string& error) override;
    Written Replace(const std::filesystem::path& from, const std::filesystem::path& to,
                    const FileAsRead& read, std::string& error) override;
    Written WriteInPlace(const std::filesystem::path& path, const FileAsRead& read,
                         std::string_view bytes, std::string& error) override;
    void Remove(const std::filesystem::path& path) override;
    ObstacleFound FindObstacle(const std::filesystem::path& path, Intent intent) override;

  private:
    std::string Key(const std::filesystem::path& path);
    // Runs what was set for the next write to the path; the error when the
    // write is to fail.
    std::optional<std::string> BeforeWrite(const std::filesystem::path& path);
    bool Holds(const std::filesystem::path& path, const FileAsRead& read);

    MemoryFileAccess& files_;
    std::map<std::string, Unwritable> refusals_;  // by absolute path
    std::map<std::string, std::string> failures_;
    std::map<std::string, std::string> meanwhile_;
    std::map<std::pair<std::string, Intent>, ObstacleFound> obstacles_;
};

}  // namespace ostrelle::tool

// The system's files through std::filesystem, whose paths are UTF-16 on
// Windows and bytes on Linux, so that one file serves both; what differs
// between them (a name's kind, reading as the module does) sits in the
// per-platform files this one calls.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <system_error>

#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/read_file.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// Regular file is tested first and follows links, so a link to a file counts as File; an error in
// either test leaves that test false, so an entry that cannot be examined ends as Other.
EntryKind KindOfEntry(const fs::directory_entry& entry) {
    std::error_code error;
    if (entry.is_regular_file(error)) {
        return EntryKind::File;
    }
    return entry.is_directory(error) ? EntryKind::Folder : EntryKind::Other;
}

// Nothing when the time cannot be read; the value counts whole seconds since the system clock's
// epoch.
std::optional<std::int64_t> ModifiedSeconds(const fs::path& file) {
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(file, error);
    if (error) {
        return std::nullopt;
    }
    // file_clock has its own epoch, so the time is moved to the system clock before it is counted.
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

class SystemAccess final : public FileAccess {
  public:
    FolderListing ListFolder(const fs::path& folder) override {
        FolderListing listing;
        std::error_code error;
        fs::directory_iterator it(folder, error);
        // Stops at the first error, whether opening the folder or stepping to the next entry, as
        // the error_code forms never throw.
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            listing.entries.push_back({it->path().filename(), KindOfEntry(*it)});
        }
        // A listing cut short is dropped whole: no entries with the message, never a partial list.
        if (error) {
            listing.listed = false;
            listing.error = error.message();
            listing.entries.clear();
        }
        // Ordered by raw code units (UTF-16 on Windows, bytes on Linux), not by locale: "Zeta"
        // sorts before "alpha".
        std::sort(listing.entries.begin(), listing.entries.end(),
                  [](const FolderEntry& a, const FolderEntry& b) {
                      return a.name.native() < b.name.native();
                  });
        return listing;
    }

    FileKindFound Kind(const fs::path& path) override { return FindFileKind(path); }

    // symlink_status does not follow the link; a path that cannot be examined counts as no link.
    bool IsSymbolicLink(const fs::path& path) override {
        std::error_code error;
        return fs::is_symlink(fs::symlink_status(path, error));
    }

    // canonical resolves every link and dot and needs the path to exist, so a broken link or a
    // missing path gives nothing.
    std::optional<fs::path> FollowLinks(const fs::path& path) override {
        std::error_code error;
        fs::path target = fs::canonical(path, error);
        if (error) {
            return std::nullopt;
        }
        return target;
    }

    // is_regular_file follows links, so a link to a file reports the target's size; the time can
    // be missing while the size is known.
    std::optional<FileFacts> Facts(const fs::path& file) override {
        std::error_code error;
        if (!fs::is_regular_file(file, error)) {
            return std::nullopt;
        }
        const std::uintmax_t size = fs::file_size(file, error);
        if (error) {
            return std::nullopt;
        }
        return FileFacts{size, ModifiedSeconds(file)};
    }

    std::optional<std::string> ReadWhole(const fs::path& file) override {
        return ReadWholeFile(file);
    }

    std::optional<std::string> ReadRange(const fs::path& file, std::uint64_t offset,
                                         std::size_t length) override {
        // Only regular files: a pipe would wait for a writer. The size bounds
        // what is set aside, whatever length is asked for.
        const std::optional<FileFacts> facts = Facts(file);
        if (!facts) {
            return std::nullopt;
        }
        std::ifstream in(file, std::ios::binary);
        // The offset is clamped to the size: with a size of 100, offset 150 seeks to 100 and
        // returns an empty string; offset 90 with length 50 reads 10 bytes.
        if (!in || !in.seekg(static_cast<std::streamoff>(std::min(offset, facts->size)))) {
            return std::nullopt;
        }
        const std::uint64_t left = facts->size - std::min(offset, facts->size);
        std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(length, left)), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Only a hard read error fails; a short read, as when the file shrank, keeps what came,
        // trimmed to gcount.
        if (in.bad()) {
            return std::nullopt;
        }
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        return bytes;
    }

    // On error the path comes back as it was given.
    fs::path Absolute(const fs::path& path) override {
        std::error_code error;
        fs::path absolute = fs::absolute(path, error);
        return error ? path : absolute;
    }
};

}  // namespace

// One instance, made on the first call and shared by every caller.
FileAccess& SystemFileAccess() {
    static SystemAccess access;
    return access;
}

}  // namespace ostrelle::tool

// The steps install and the fix share to write a player's file safely: read
// it while it holds still, and make each new file under a name no other file
// has, so that nothing already there is ever overwritten.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/file_writer.h"

namespace ostrelle::tool {

// How many numbered names CreateUnderFreeName tries. Each fix leaves a backup
// under the next name, so a player who fixes often collects hundreds; past a
// thousand the names were made by something else, and an error that says so
// helps more than a longer search.
inline constexpr int kFreeNamesTried = 1000;

// path + suffix, then path + suffix + "1", path + suffix + "2", ...
std::filesystem::path NumberedName(const std::filesystem::path& path, std::string_view suffix,
                                   int number);

struct CreatedUnderFreeName {
    enum class Outcome : std::uint8_t { Created, Failed, AllTaken };
    Outcome outcome = Outcome::AllTaken;
    std::filesystem::path path;  // the file made, or the name whose create failed
    std::string why;             // the system's words, when it failed
};

// Creates the file under the first numbered name of path + suffix that no
// file has (FileWriter::CreateNew), up to kFreeNamesTried names.
CreatedUnderFreeName CreateUnderFreeName(FileWriter& writer, const std::filesystem::path& path,
                                         std::string_view suffix, std::string_view bytes,
                                         const FileState& like);

// The bytes read(), with watched's state after the read. When the state
// before the read differs from the state after it, another program wrote
// meanwhile, and the file is read again, a few times at most: the compare
// before the write catches what is left. Nothing when read() has nothing.
std::optional<FileAsRead> ReadHoldingStill(FileWriter& writer, const std::filesystem::path& watched,
                                           const std::function<std::optional<std::string>()>& read);

// The file a symbolic link leads to, else file itself: replacing the link
// would leave the file it names as it was.
std::filesystem::path FileBehindLinks(FileAccess& files, const std::filesystem::path& file);

// What writing a text file anew (RewriteText) came to.
struct Rewritten {
    enum class Outcome : std::uint8_t {
        Written,           // the new bytes are in place; the backup holds the original
        NoBackup,          // the backup could not be made; nothing was written
        NoFresh,           // the new file beside it could not be made; the file is as it was
        ChangedMeanwhile,  // another program wrote the file; nothing was written, no backup kept
        InPlaceFailed,     // writing into the file failed; the backup holds the original
        ReplaceFailed,     // putting the new file in its place failed; the file is as it was
    };
    Outcome outcome = Outcome::Written;
    bool inPlace = false;          // written into the file rather than replaced
    std::filesystem::path backup;  // empty when none is kept
    // For NoBackup and NoFresh: what the create found; when every name was
    // taken, the first of them.
    CreatedUnderFreeName failedCreate;
    std::string why;  // the system's words, for the two failures
};

// Writes bytes over target, whose bytes and state read holds, as a careful
// editor writes: the original to a backup (".bak") that never overwrites
// another, the new text to a file beside it (freshSuffix) put in target's
// place in one step once target is seen to hold still what was read. A file
// with more than one name, or whose owner a new file cannot be given, is
// written in place instead, after the backup: a new file would leave the
// other names with the old text, or take the owner of whoever runs this.
Rewritten RewriteText(FileWriter& writer, const std::filesystem::path& target,
                      const FileAsRead& read, std::string_view bytes, std::string_view freshSuffix);

}  // namespace ostrelle::tool

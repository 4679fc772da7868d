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

}  // namespace ostrelle::tool

// The weapons part of the players' window: the catalogue's weapons ticked as
// Ostrelle.ini lists them, the master switch, and saving the ticks into the
// file through the safe writer of `check --fix`. No window here: the window
// shows Rows() and calls the commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/common/result.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/file_writer.h"
#include "ostrelle/setup/weapon_edit.h"
#include "ostrelle/weapons/weapon_catalogue.h"

namespace ostrelle::tool {

// After a save, what the player does for the game to read the file.
inline constexpr char kReadAgainInGame[] =
    "In the game, hold End and numpad 7 to read the file again.";

enum class Tick : std::uint8_t { Off, On };

struct WeaponRow {
    std::string label;  // what the game shows; empty where none is known
    std::string name;   // as the file writes it
    std::string group;
    WeaponAction action = WeaponAction::None;
    // In the file, not in the catalogue: kept as written, and marked.
    bool unknown = false;
    Tick tick = Tick::Off;

    // Readies its next shot itself: the module does nothing for it.
    bool ReadiesItself() const { return action == WeaponAction::Self; }
};

// Whether the row shows under the filter box's text: the text, in any case,
// in its label, name or group; every row for an empty text.
bool RowMatches(const WeaponRow& row, std::string_view filter);

// Where the ticks came from.
enum class Source : std::uint8_t {
    File,         // the game folder's Ostrelle.ini
    Default,      // it is missing: the package's, which a save creates it from
    NotEditable,  // it cannot be read, or edited so that the module reads the ticks
};

struct SavePreview {
    std::string diff;  // unified, as `check --fix --dry-run` shows it
    std::size_t added = 0;
    std::size_t removed = 0;
};

enum class Saved : std::uint8_t {
    Yes,
    NothingChanged,
    ChangedOnDisk,  // another program wrote the file since it was read: read again
    Failed,         // nothing was written; Message() says why
};

class WeaponSettings {
  public:
    // file: the game folder's Ostrelle.ini; packageFile: the one install
    // copies, whose text a missing file starts from. Reads the file.
    WeaponSettings(FileAccess& files, FileWriter& writer, std::filesystem::path file,
                   std::filesystem::path packageFile);

    // Reads the file again; the ticks follow it.
    void Reload();
    // Reads the file again, as after an install put it in place, and then
    // makes again the changes the player made to the ticks and the switch.
    void ReloadKeepingChanges();

    // The catalogue's weapons in its order, then the file's unknown names in
    // the file's order.
    const std::vector<WeaponRow>& Rows() const { return rows_; }
    Switch Enabled() const { return enabled_; }
    Source From() const { return source_; }
    // What the last command did or met, for the player; empty when nothing
    // needs saying.
    const std::string& Message() const { return message_; }
    // The backup the last save left, as a path for people; empty when none.
    const std::string& Backup() const { return backup_; }

    void SetTick(std::size_t row, Tick tick);
    void SetEnabled(Switch enabled);

    // Whether saving would write the file: the ticks or the switch differ
    // from the file's, or the file is missing.
    bool Changed() const;

    // The lines a save adds and removes; empty when nothing changed. An
    // error when the file cannot be edited so that the module reads the ticks.
    Result<SavePreview> Preview() const;

    // Writes the ticks: a backup of the file under a free name first, then
    // the new text in its place once the file is seen to hold still what was
    // read. When it no longer does, nothing is written and the file is read
    // again.
    Saved Save();

  private:
    struct Loaded {
        FileAsRead read;
        std::vector<std::string> listed;      // what the module's list reader returns
        std::vector<std::size_t> listedRows;  // the row of each
        std::vector<Tick> ticks;              // by row, as read
        Switch enabled = Switch::On;
    };

    void Load();
    void MakeRows();
    WeaponChoice Choice() const;
    Result<EditedText> Edited() const;
    Saved Create(const std::string& bytes);
    Saved Replace(const std::string& bytes);
    Saved Refuse(std::string why);
    Saved ChangedMeanwhile();

    FileAccess& files_;
    FileWriter& writer_;
    std::filesystem::path file_;
    std::filesystem::path packageFile_;
    Loaded loaded_;
    std::vector<WeaponRow> rows_;
    Switch enabled_ = Switch::On;
    Source source_ = Source::File;
    std::string message_;
    std::string backup_;
};

}  // namespace ostrelle::tool

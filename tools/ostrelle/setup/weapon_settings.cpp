/*
 * Holds the player's weapon ticks and master switch for one Ostrelle.ini. Load reads the file, or
 * the package's copy when the game folder has none. It builds one row per catalogue weapon plus
 * one per unknown listed name, and records the loaded ticks. The window then changes ticks and the
 * switch, asks Changed and Preview, and calls Save. Save has EditWeaponSettings make the new
 * bytes, creates or replaces the file through FileWriter, and reloads after a write. source_
 * decides what each step may do.
 */
#include "ostrelle/setup/weapon_settings.h"

#include <algorithm>
#include <span>
#include <utility>

#include "ostrelle/check/check.h"
#include "ostrelle/check/check_reading.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/fix/fix.h"
#include "ostrelle/fix/fix_file.h"
#include "ostrelle/fix/fix_report.h"
#include "ostrelle/fix/unified_diff.h"
#include "ostrelle/platform/safe_write.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

bool HoldsIgnoringCase(std::string_view text, const std::string& upperPart) {
    return AsciiUpper(text).find(upperPart) != std::string::npos;
}

}  // namespace

bool RowMatches(const WeaponRow& row, std::string_view filter) {
    // The filter is uppercased once and matched as a substring of the label, name or group; an
    // empty filter matches every row.
    const std::string part = AsciiUpper(filter);
    return HoldsIgnoringCase(row.label, part) || HoldsIgnoringCase(row.name, part) ||
           HoldsIgnoringCase(row.group, part);
}

WeaponSettings::WeaponSettings(FileAccess& files, FileWriter& writer, fs::path file,
                               fs::path packageFile)
    : files_(files), writer_(writer), file_(std::move(file)), packageFile_(std::move(packageFile)) {
    Load();
}

void WeaponSettings::Reload() {
    backup_.clear();
    Load();
}

void WeaponSettings::ReloadKeepingChanges() {
    std::vector<WeaponRow> changed;
    // Only rows whose tick differs from the loaded one are carried over, and the switch only when
    // it was changed. A reload then takes in the file's new state and applies just the player's
    // edits again.
    for (std::size_t i = 0; i < rows_.size() && i < loaded_.ticks.size(); ++i) {
        if (rows_[i].tick != loaded_.ticks[i]) {
            changed.push_back(rows_[i]);
        }
    }
    const std::optional<Switch> enabled =
        enabled_ != loaded_.enabled ? std::optional<Switch>(enabled_) : std::nullopt;
    Reload();
    for (const WeaponRow& change : changed) {
        // Rows are matched by name ignoring case and by the unknown flag, because row indexes can
        // shift when the file now lists other unknown names.
        const auto same = std::find_if(rows_.begin(), rows_.end(), [&](const WeaponRow& row) {
            return row.unknown == change.unknown && EqualsIgnoringCase(row.name, change.name);
        });
        if (same != rows_.end()) {
            same->tick = change.tick;
        } else if (change.tick == Tick::On) {
            // A ticked row that no longer exists is appended with a loaded tick of Off. Changed
            // then sees it as a change, and ticks stays as long as rows.
            rows_.push_back(change);
            loaded_.ticks.push_back(Tick::Off);
        }
    }
    if (enabled) {
        enabled_ = *enabled;
    }
}

void WeaponSettings::Load() {
    loaded_ = Loaded{};
    message_.clear();
    source_ = Source::File;
    std::string why;
    // Only a missing file falls back to the package's copy; any other kind is read as the player's
    // file, behind its links.
    if (files_.Kind(file_).kind == FileKind::Missing) {
        source_ = Source::Default;
        Result<std::string> bytes = ReadConfigurationFile(files_, packageFile_);
        if (bytes.HasValue()) {
            loaded_.read = {std::move(bytes.Value()),
                            writer_.State(packageFile_).value_or(FileState{})};
            message_ =
                "There is no Ostrelle.ini in the game folder yet: the weapons ticked are the "
                "package's choice, and Save writes the file.";
        } else {
            why = bytes.Failure().message;
        }
    } else {
        Result<FileAsRead> read =
            ReadPlayerFile(files_, writer_, file_, FileBehindLinks(files_, file_));
        if (read.HasValue()) {
            loaded_.read = std::move(read.Value());
        } else {
            why = read.Failure().message;
        }
    }
    if (!why.empty()) {
        source_ = Source::NotEditable;
        message_ = why;
    } else if (std::optional<std::string> notFixable = WhyNotFixable(loaded_.read.bytes)) {
        source_ = Source::NotEditable;
        message_ = "Ostrelle.ini cannot be edited here: " + *notFixable;
    }
    const ConfigurationReading reading = ReadConfigurationBytes(loaded_.read.bytes);
    loaded_.listed = reading.verdict.weaponNames;
    loaded_.enabled = reading.verdict.enabled ? Switch::On : Switch::Off;
    MakeRows();
}

// A name is the catalogue's weapon when check finds it there: up to a NUL,
// where the game's copy of a name ends, and in any case.
void WeaponSettings::MakeRows() {
    rows_.clear();
    const std::span<const CatalogueWeapon> catalogue = WeaponCatalogue();
    for (const CatalogueWeapon& weapon : catalogue) {
        rows_.push_back({std::string(weapon.label), std::string(weapon.name),
                         std::string(weapon.group), weapon.action, false, Tick::Off});
    }
    for (const std::string& name : loaded_.listed) {
        std::size_t row = rows_.size();
        // A name is looked up only up to its first NUL. A match ticks that catalogue row however
        // the file spells the name.
        if (const CatalogueWeapon* known = FindWeapon(name.substr(0, name.find('\0')))) {
            row = static_cast<std::size_t>(known - catalogue.data());
        } else {
            const auto same =
                std::find_if(rows_.begin() + static_cast<std::ptrdiff_t>(catalogue.size()),
                             rows_.end(), [&](const WeaponRow& seen) { return seen.name == name; });
            // When nothing is found, same is end, so row equals the old size, which is the index
            // of the row pushed next.
            row = static_cast<std::size_t>(same - rows_.begin());
            if (same == rows_.end()) {
                rows_.push_back({{}, name, {}, WeaponAction::None, true, Tick::Off});
            }
        }
        rows_[row].tick = Tick::On;
        // listedRows[i] is the row of listed[i]; Choice uses it to keep the file's own spelling.
        loaded_.listedRows.push_back(row);
    }
    for (const WeaponRow& row : rows_) {
        loaded_.ticks.push_back(row.tick);
    }
    enabled_ = loaded_.enabled;
}

void WeaponSettings::SetTick(std::size_t row, Tick tick) {
    if (row < rows_.size()) {
        rows_[row].tick = tick;
    }
}

void WeaponSettings::SetEnabled(Switch enabled) {
    enabled_ = enabled;
}

bool WeaponSettings::Changed() const {
    switch (source_) {
        case Source::NotEditable:
            return false;
        case Source::Default:
            // Default always counts as changed: Save must still write the file, even when the
            // package's ticks are untouched.
            return true;
        case Source::File:
            break;
    }
    if (enabled_ != loaded_.enabled) {
        return true;
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // loaded_.ticks has one entry per row: MakeRows fills it from rows_, and
        // ReloadKeepingChanges appends one for each row it adds.
        if (rows_[i].tick != loaded_.ticks[i]) {
            return true;
        }
    }
    return false;
}

// The file's names stay as written while their row is ticked; a ticked row
// the file does not list adds the catalogue's name.
WeaponChoice WeaponSettings::Choice() const {
    WeaponChoice choice;
    choice.enabled = enabled_;
    std::vector<bool> listed(rows_.size(), false);
    // The listed names come first, in file order, in their own spelling and with duplicates as
    // listed. Then come the ticked rows the file does not list, in row order, by catalogue name.
    for (std::size_t i = 0; i < loaded_.listed.size(); ++i) {
        const std::size_t row = loaded_.listedRows[i];
        listed[row] = true;
        if (rows_[row].tick == Tick::On) {
            choice.ticked.push_back(loaded_.listed[i]);
        }
    }
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (rows_[row].tick == Tick::On && !listed[row]) {
            choice.ticked.push_back(rows_[row].name);
        }
    }
    return choice;
}

Result<EditedText> WeaponSettings::Edited() const {
    if (source_ == Source::NotEditable) {
        return Error{ExitStatus::Failure, message_};
    }
    return EditWeaponSettings(loaded_.read.bytes, Choice());
}

Result<SavePreview> WeaponSettings::Preview() const {
    if (!Changed()) {
        return SavePreview{};
    }
    Result<EditedText> edited = Edited();
    if (!edited.HasValue()) {
        return edited.Failure();
    }
    // For a Default source the diff starts from nothing, so every line counts as added.
    const std::string before = source_ == Source::Default ? std::string() : loaded_.read.bytes;
    SavePreview preview;
    preview.diff =
        UnifiedDiff(PathText(file_), before, edited.Value().bytes, edited.Value().origins);
    std::string_view rest = preview.diff;
    while (!rest.empty()) {
        const std::string_view line = TakeLine(rest);
        // The "+++ " and "--- " header lines are skipped, so only the diff's body lines are
        // counted.
        if (line.starts_with("+") && !line.starts_with("+++ ")) {
            ++preview.added;
        } else if (line.starts_with("-") && !line.starts_with("--- ")) {
            ++preview.removed;
        }
    }
    return preview;
}

Saved WeaponSettings::Save() {
    backup_.clear();
    if (source_ == Source::NotEditable) {
        return Saved::Failed;
    }
    if (!Changed()) {
        return Saved::NothingChanged;
    }
    Result<EditedText> edited = Edited();
    if (!edited.HasValue()) {
        return Refuse(edited.Failure().message);
    }
    const Saved saved =
        source_ == Source::Default ? Create(edited.Value().bytes) : Replace(edited.Value().bytes);
    if (saved == Saved::Yes) {
        // After a write the file is read again, so the loaded ticks match the disk. Load clears
        // the message, so the read-again note is set after it.
        Load();
        message_ = kReadAgainInGame;
    }
    return saved;
}

// A file that another program made meanwhile is never overwritten.
Saved WeaponSettings::Create(const std::string& bytes) {
    std::string error;
    switch (writer_.CreateNew(file_, bytes, loaded_.read.state, error)) {
        case FileWriter::Created::Yes:
            return Saved::Yes;
        case FileWriter::Created::NameTaken:
            // NameTaken means a file appeared after Load; it is read again rather than
            // overwritten.
            return ChangedMeanwhile();
        case FileWriter::Created::Failed:
            break;
    }
    return Refuse("cannot write " + PathText(file_) + ": " + error + "; nothing was written");
}

// As `check --fix` writes, and in its words when it cannot.
Saved WeaponSettings::Replace(const std::string& bytes) {
    // Writes go to the file behind any links, while the messages name file_ as the player knows
    // it.
    const fs::path target = FileBehindLinks(files_, file_);
    const FileAsRead& read = loaded_.read;
    if (const std::optional<Unwritable> found = writer_.WhyNotWritable(target)) {
        const WriteRefusal refusal = WordRefusal(*found, PathText(file_), WrittenBy::SetupWindow);
        return Refuse(refusal.why + "; nothing was written; " + refusal.how);
    }
    const Rewritten rewritten = RewriteText(writer_, target, read, bytes, ".saving");
    // backup_ is recorded whatever the outcome, so SaySaved can name it after a successful write.
    backup_ = PathText(rewritten.backup);
    if (rewritten.outcome == Rewritten::Outcome::Written) {
        return Saved::Yes;
    }
    if (rewritten.outcome == Rewritten::Outcome::ChangedMeanwhile) {
        return ChangedMeanwhile();
    }
    return Refuse(WordRewriteFailure(rewritten, file_));
}

Saved WeaponSettings::Refuse(std::string why) {
    message_ = std::move(why);
    return Saved::Failed;
}

Saved WeaponSettings::ChangedMeanwhile() {
    // Load runs first so the rows show the file's new contents. Any message Load sets is appended
    // after the explanation.
    Load();
    std::string said = PathText(file_) +
                       " changed on disk since it was read (another program wrote it), so "
                       "nothing was written; it has been read again: tick the weapons again, "
                       "then save.";
    if (!message_.empty()) {
        said += ' ' + message_;
    }
    message_ = std::move(said);
    return Saved::ChangedOnDisk;
}

}  // namespace ostrelle::tool

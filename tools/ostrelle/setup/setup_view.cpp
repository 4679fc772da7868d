/*
 * Turns the setup model into the window's words: the folder list and its chosen entry, the
 * module's state and button texts, the doctor's verdict as one text, the weapon rows' notes, the
 * save preview, and the save and elevation messages. These functions return strings and flags and
 * set no control, so tests read the same text the window shows.
 */
#include "ostrelle/setup/setup_view.h"

#include <algorithm>

#include "ostrelle/common/paths.h"

namespace ostrelle::tool {
namespace {

// How the window came to the chosen folder, when no launcher told it.
const char* OriginText(FolderOrigin origin) {
    // Launcher, Several and None all read "chosen".
    switch (origin) {
        case FolderOrigin::OwnFolder:
            return "this program's folder";
        case FolderOrigin::Named:
            return "named at the start";
        case FolderOrigin::Launcher:
        case FolderOrigin::Several:
        case FolderOrigin::None:
            break;
    }
    return "chosen";
}

bool SameFolder(const std::filesystem::path& folder, const FolderFound& found) {
    // Compared as text and exactly, so two spellings of one folder count as two folders.
    return PathText(folder) == found.folder;
}

std::string StateText(const InstallState& state) {
    const std::string release = "this release is " + state.release;
    switch (state.module) {
        case ModuleState::NotInstalled:
            return "Ostrelle is not installed here; " + release + '.';
        case ModuleState::SameRelease:
            return "Ostrelle " + state.release + " is installed: this release.";
        case ModuleState::Older:
            return "Ostrelle " + state.installed + " is installed; " + release +
                   ": Update puts it in.";
        case ModuleState::Newer:
            return "Ostrelle " + state.installed + " is installed, newer than this release (" +
                   state.release + ").";
        case ModuleState::VersionUnknown:
            break;
    }
    // VersionUnknown, and any value outside the enum, ends here.
    return "Ostrelle is installed, of a version that cannot be read; " + release + '.';
}

std::string VerdictLineText(const VerdictLine& line) {
    std::string text;
    switch (line.kind) {
        case VerdictKind::Part:
            text = line.label + ": " + line.text;
            break;
        case VerdictKind::Warning:
            text = "Warning: " + line.text;
            break;
        case VerdictKind::Note:
            text = "Note: " + line.text;
            break;
        case VerdictKind::Summary:
            // A summary gets no fix line and ends with a blank line, which separates it from the
            // rest when ViewOfVerdict puts it first.
            return line.text + "\n\n";
    }
    if (!line.fix.empty()) {
        text += "\n    What to do: " + line.fix;
    }
    return text + '\n';
}

}  // namespace

std::vector<FolderListed> FolderEntries(const SetupFolder& setup) {
    std::vector<FolderListed> entries;
    // The chosen folder gets its own line only when no launcher entry already names it; otherwise
    // that entry stands for it, so the list holds no duplicate.
    const bool chosenFound =
        setup.folder &&
        std::any_of(setup.found.begin(), setup.found.end(),
                    [&](const FolderFound& found) { return SameFolder(*setup.folder, found); });
    if (setup.folder && !chosenFound) {
        entries.push_back(
            {*setup.folder, PathText(*setup.folder) + "  (" + OriginText(setup.origin) + ")"});
    }
    for (const FolderFound& found : setup.found) {
        entries.push_back({PathFromUtf8(found.folder), found.folder + "  (" + found.where + ")"});
    }
    return entries;
}

std::optional<std::size_t> ChosenEntry(const SetupFolder& setup) {
    if (!setup.folder) {
        return std::nullopt;
    }
    // The list is rebuilt so the index matches what FolderEntries gives the window. Comparing
    // paths finds either the chosen line at 0 or the launcher line that stands for it.
    const std::vector<FolderListed> entries = FolderEntries(setup);
    for (std::size_t at = 0; at < entries.size(); ++at) {
        if (entries[at].folder == *setup.folder) {
            return at;
        }
    }
    return std::nullopt;
}

std::string SayNoFolder(const SetupFolder& setup) {
    // Only Several names a count; None, and any other origin, gets the Browse hint.
    if (setup.origin == FolderOrigin::Several) {
        return "The launchers record " + std::to_string(setup.found.size()) +
               " copies of the game: choose one in the list above, or press Browse... for "
               "another.";
    }
    return "No launcher records the game here: press Browse... and choose the folder that "
           "holds RDR2.exe.";
}

ModuleView ViewOf(const FolderLook& look) {
    const InstallState& state = look.install;
    const bool administrator = look.rights == FolderRights::AdministratorOnly;
    const std::string asAdministrator = administrator ? " as administrator..." : "";
    ModuleView view;
    // When the folder cannot be looked into, install is None, and the doctor's own summary says
    // why instead of a module state.
    if (state.install == InstallAction::None) {
        view.state = DoctorSummary(look.report);
    } else {
        view.state = StateText(state);
    }
    if (administrator) {
        view.state += " Only an administrator may change this folder: Windows will ask.";
    }
    view.install =
        (state.install == InstallAction::Update ? "U&pdate" : "&Install") + asAdministrator;
    view.uninstall = "&Uninstall" + asAdministrator;
    view.installEnabled = state.install != InstallAction::None;
    // Uninstall depends only on InstallState.uninstall, so it can stay enabled while Install is
    // off.
    view.uninstallEnabled = state.uninstall;
    return view;
}

// The summary first, which answers at a glance, then the rest in the
// doctor's order.
VerdictView ViewOfVerdict(const std::vector<VerdictLine>& lines) {
    VerdictView view;
    for (const VerdictLine& line : lines) {
        if (line.kind == VerdictKind::Summary) {
            // Each summary is put in front, so with several summaries the last one comes first;
            // other lines are added in order. Paste takes the first non-empty paste in the
            // doctor's order, not the order shown.
            view.text = VerdictLineText(line) + view.text;
        } else {
            view.text += VerdictLineText(line);
        }
        if (view.paste.empty()) {
            view.paste = line.paste;
        }
    }
    return view;
}

RowView ViewOfRow(const WeaponRow& row) {
    RowView view;
    view.label = row.label;
    // unknown is checked first: an unknown name only ever gets the unknown note.
    if (row.unknown) {
        view.note = "not a weapon the game knows; kept as written";
    } else if (row.ReadiesItself()) {
        view.note = "readies itself: not needed";
    }
    return view;
}

ChangeView ViewOfChanges(const WeaponSettings& weapons) {
    ChangeView view;
    // A file that cannot be edited shows its reason as the preview and leaves Save disabled.
    if (weapons.From() == Source::NotEditable) {
        view.preview = weapons.Message();
        return view;
    }
    if (!weapons.Changed()) {
        view.preview = "No changes to save.";
        return view;
    }
    const Result<SavePreview> preview = weapons.Preview();
    if (!preview.HasValue()) {
        view.preview = preview.Failure().message;
        return view;
    }
    const SavePreview& change = preview.Value();
    // Example: 1 added and 2 removed reads "1 line added, 2 removed:", then the diff.
    view.preview = std::to_string(change.added) + (change.added == 1 ? " line" : " lines") +
                   " added, " + std::to_string(change.removed) + " removed:\n" + change.diff;
    view.savable = true;
    return view;
}

std::string SaySaved(Saved saved, const WeaponSettings& weapons) {
    switch (saved) {
        case Saved::Yes:
            // Only Replace sets a backup; a newly created file has none, so only the message
            // follows "Saved.".
            return weapons.Backup().empty() ? "Saved. " + weapons.Message()
                                            : "Saved; the old file is kept as " + weapons.Backup() +
                                                  ". " + weapons.Message();
        case Saved::NothingChanged:
            return "Nothing to save.";
        case Saved::ChangedOnDisk:
        case Saved::Failed:
            break;
    }
    // For ChangedOnDisk and Failed, the settings' message already holds the full explanation, set
    // by ChangedMeanwhile or Refuse.
    return weapons.Message();
}

std::string SayElevated(InstallKind kind, unsigned long status) {
    const bool install = kind == InstallKind::Install;
    // Exit status 0 counts as success; any other value is reported with its number.
    if (status == 0) {
        return install ? "Installed, as administrator." : "Uninstalled, as administrator.";
    }
    return std::string(install ? "The install" : "The uninstall") +
           " as administrator could not go ahead (exit status " + std::to_string(status) +
           "); nothing was changed. The lines below say what the folder holds.";
}

std::string WithWindowsLineEnds(std::string_view text) {
    std::string windows;
    windows.reserve(text.size() + text.size() / 16);
    for (std::size_t at = 0; at < text.size(); ++at) {
        // An LF already preceded by a CR is left alone, so mixed endings never become CR CR LF.
        if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r')) {
            windows += '\r';
        }
        windows += text[at];
    }
    return windows;
}

}  // namespace ostrelle::tool

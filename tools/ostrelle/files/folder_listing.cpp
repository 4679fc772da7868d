/*
 * Looks up names in directory listings regardless of ASCII case. NameMatch grades one entry
 * against a wanted name, FindName picks the best entry of one listing, and FoldersBelow lists each
 * subfolder of the game folder on its first lookup and then searches those listings in the top
 * listing's order.
 */
#include "ostrelle/files/folder_listing.h"

#include <cstdint>
#include <string>
#include <type_traits>

#include "ostrelle/common/text.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

enum class Match : std::uint8_t { None, OtherCase, Exact };

// On the platform's own characters, so that no name needs converting.
template <typename Char>
Match NameMatch(const std::basic_string<Char>& name, std::string_view wanted) {
    // Compares in the platform's own code units, so a name of another length never matches, in any
    // case.
    if (name.size() != wanted.size()) {
        return Match::None;
    }
    using Unit = std::make_unsigned_t<Char>;
    bool exact = true;
    for (std::size_t at = 0; at < name.size(); ++at) {
        const unsigned long have = static_cast<Unit>(name[at]);
        const unsigned long want = static_cast<unsigned char>(wanted[at]);
        if (AsciiLowerUnit(have) != AsciiLowerUnit(want)) {
            return Match::None;
        }
        exact = exact && have == want;
    }
    return exact ? Match::Exact : Match::OtherCase;
}

}  // namespace

const FolderEntry* FindName(const FolderListing& listing, std::string_view name) {
    const FolderEntry* found = nullptr;
    for (const FolderEntry& entry : listing.entries) {
        const Match match = NameMatch(entry.name.native(), name);
        if (match == Match::Exact) {
            return &entry;
        }
        // An exact spelling anywhere wins; otherwise the first case-folded match is kept: seeking
        // Ostrelle.asi among ostrelle.asi and OSTRELLE.ASI gives ostrelle.asi.
        if (match == Match::OtherCase && found == nullptr) {
            found = &entry;
        }
    }
    return found;
}

std::optional<fs::path> FoldersBelow::Find(std::string_view name) {
    // The subfolders are listed once per object; later calls search the stored listings, so
    // changes on disk after the first call go unseen.
    if (!listed_) {
        for (const FolderEntry& entry : top_.entries) {
            if (entry.kind == EntryKind::Folder) {
                below_.emplace_back(entry.name, files_.ListFolder(folder_ / entry.name));
            }
        }
        listed_ = true;
    }
    for (const auto& [folder, listing] : below_) {
        const FolderEntry* entry = FindName(listing, name);
        if (entry != nullptr && entry->kind == EntryKind::File) {
            return folder / entry->name;
        }
    }
    return std::nullopt;
}

}  // namespace ostrelle::tool

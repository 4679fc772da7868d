#include "ostrelle/weapons/weapon_catalogue.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "ostrelle/common/text.h"

namespace ostrelle::tool {
namespace {

constexpr std::string_view kPrefix = "WEAPON_";

// A label or a name as players may write it: case, blanks, hyphens and
// apostrophes (also the typographic one, U+2019) do not count.
// A key longer than limit is cut just past it, since it then matches no key
// of at most limit bytes: a name of megabytes is not copied whole.
std::string LabelKey(std::string_view text, std::size_t limit = std::string::npos) {
    constexpr std::string_view kRightQuote = "\xE2\x80\x99";
    std::string key;
    for (std::size_t at = 0; at < text.size() && key.size() <= limit; ++at) {
        if (text.substr(at).starts_with(kRightQuote)) {
            at += kRightQuote.size() - 1;
            continue;
        }
        const char c = text[at];
        if (c != ' ' && c != '\t' && c != '-' && c != '\'') {
            key += AsciiUpperByte(c);
        }
    }
    return key;
}

using WeaponIndex = std::unordered_map<std::string, const CatalogueWeapon*>;

const WeaponIndex& ByName() {
    static const WeaponIndex byName = [] {
        WeaponIndex index;
        for (const CatalogueWeapon& weapon : WeaponCatalogue()) {
            index.emplace(weapon.name, &weapon);
        }
        return index;
    }();
    return byName;
}

// A weapon and its dual-wield copy share their label: a label finds both, in
// the catalogue's order.
using LabelIndex = std::unordered_map<std::string, std::vector<const CatalogueWeapon*>>;

const LabelIndex& ByLabel() {
    static const LabelIndex byLabel = [] {
        LabelIndex index;
        for (const CatalogueWeapon& weapon : WeaponCatalogue()) {
            if (!weapon.label.empty()) {
                index[LabelKey(weapon.label)].push_back(&weapon);
            }
        }
        return index;
    }();
    return byLabel;
}

// The longest of the catalogue's names and of its labels' keys.
std::size_t LongestKey() {
    static const std::size_t longest = [] {
        std::size_t size = 0;
        for (const CatalogueWeapon& weapon : WeaponCatalogue()) {
            size = std::max({size, weapon.name.size(), LabelKey(weapon.label).size()});
        }
        return size;
    }();
    return longest;
}

bool Suggested(const std::vector<Suggestion>& suggestions, const CatalogueWeapon* weapon) {
    return std::any_of(suggestions.begin(), suggestions.end(),
                       [&](const Suggestion& s) { return s.weapon == weapon; });
}

}  // namespace

const CatalogueWeapon* FindWeapon(std::string_view name) {
    if (name.size() > LongestKey()) {
        return nullptr;
    }
    const auto found = ByName().find(AsciiUpper(name));
    return found == ByName().end() ? nullptr : found->second;
}

std::size_t MaxEditsFor(std::string_view written) {
    return std::min<std::size_t>(2, written.size() / 4);
}

// What two names have in common at either end costs nothing and is left
// out. Only cells within limit of the diagonal of the distance table can hold
// a distance within limit, and a row whose least value is past limit ends the
// search. The rows are kept for the next call: a name is compared with every
// name of the catalogue.
std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t limit) {
    const std::size_t over = limit + 1;
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) {
        return over;
    }
    while (!a.empty() && !b.empty() && AsciiUpperByte(a.front()) == AsciiUpperByte(b.front())) {
        a.remove_prefix(1);
        b.remove_prefix(1);
    }
    while (!a.empty() && !b.empty() && AsciiUpperByte(a.back()) == AsciiUpperByte(b.back())) {
        a.remove_suffix(1);
        b.remove_suffix(1);
    }
    thread_local std::vector<std::size_t> rows;
    rows.assign(3 * (b.size() + 1), over);
    std::size_t* beforeLast = rows.data();
    std::size_t* last = beforeLast + b.size() + 1;
    std::size_t* row = last + b.size() + 1;
    for (std::size_t j = 0; j <= std::min(b.size(), limit); ++j) {
        last[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        const std::size_t from = i > limit ? i - limit : 1;
        const std::size_t to = std::min(b.size(), i + limit);
        // The band moves right: the cell left of it may hold a value of the
        // row this one reuses, the cells right of it were never written.
        row[0] = i <= limit ? i : over;
        if (from > 1) {
            row[from - 1] = over;
        }
        std::size_t least = row[0];
        for (std::size_t j = from; j <= to; ++j) {
            const bool same = AsciiUpperByte(a[i - 1]) == AsciiUpperByte(b[j - 1]);
            std::size_t cost =
                std::min({last[j - 1] + (same ? 0 : 1), last[j] + 1, row[j - 1] + 1});
            if (i > 1 && j > 1 && AsciiUpperByte(a[i - 1]) == AsciiUpperByte(b[j - 2]) &&
                AsciiUpperByte(a[i - 2]) == AsciiUpperByte(b[j - 1])) {
                cost = std::min(cost, beforeLast[j - 2] + 1);
            }
            row[j] = std::min(cost, over);
            least = std::min(least, row[j]);
        }
        if (least > limit) {
            return over;
        }
        std::swap(beforeLast, last);
        std::swap(last, row);
    }
    return std::min(last[b.size()], over);
}

std::vector<Suggestion> SuggestWeapons(std::string_view written) {
    std::vector<Suggestion> suggestions;
    const auto add = [&](const CatalogueWeapon* weapon, SuggestionReason reason,
                         std::size_t edits) {
        if (!Suggested(suggestions, weapon)) {
            suggestions.push_back({weapon, reason, edits});
        }
    };
    if (const auto label = ByLabel().find(LabelKey(written, LongestKey()));
        label != ByLabel().end()) {
        for (const CatalogueWeapon* weapon : label->second) {
            add(weapon, SuggestionReason::Label, 0);
        }
    }
    // Too long to be a name within the edits allowed, with or without the prefix.
    if (written.size() > LongestKey() + MaxEditsFor(written)) {
        return suggestions;
    }
    const std::string upper = AsciiUpper(written);
    const bool prefixed = upper.starts_with(kPrefix);
    const std::string withPrefix = std::string(kPrefix) + upper;
    if (!prefixed) {
        if (const CatalogueWeapon* weapon = FindWeapon(withPrefix)) {
            add(weapon, SuggestionReason::Prefix, 0);
        }
    }
    const std::size_t limit = MaxEditsFor(written);
    std::size_t nearest = limit + 1;
    std::vector<const CatalogueWeapon*> nearestWeapons;
    for (const CatalogueWeapon& weapon : WeaponCatalogue()) {
        const std::size_t bound = std::min(limit, nearest);
        std::size_t edits = EditDistance(upper, weapon.name, bound);
        if (!prefixed) {
            edits = std::min(edits, EditDistance(withPrefix, weapon.name, bound));
        }
        if (edits < nearest) {
            nearest = edits;
            nearestWeapons.clear();
        }
        if (edits == nearest && edits <= limit) {
            nearestWeapons.push_back(&weapon);
        }
    }
    for (const CatalogueWeapon* weapon : nearestWeapons) {
        add(weapon, SuggestionReason::Spelling, nearest);
    }
    return suggestions;
}

}  // namespace ostrelle::tool

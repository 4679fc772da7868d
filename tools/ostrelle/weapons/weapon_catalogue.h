// The game's weapon names, built into the tool from data/weapons.tsv: the
// name hash of each, how it readies its next shot, and the game's own label.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace ostrelle::tool {

enum class WeaponAction : std::uint8_t {
    ByHand,  // the player works a lever, bolt, pump or hammer: what the module is for
    Self,    // ready again by itself, so a press after a shot may fire it again
    None,    // not a firearm
};

enum class HashSource : std::uint8_t {
    Published,  // as public game data lists it, independent of any code here
    Computed,   // computed from the name
};

struct CatalogueWeapon {
    std::string_view group;
    std::string_view name;
    std::uint32_t hash = 0;
    HashSource hashSource = HashSource::Computed;
    WeaponAction action = WeaponAction::None;
    std::string_view label;  // the game's English label; empty where the catalogue has none
};

// Every weapon, by group, in the data file's order.
std::span<const CatalogueWeapon> WeaponCatalogue();

// The game update the catalogue goes up to, such as "1355".
std::string_view CatalogueUpdate();

// The weapon of that name, ignoring ASCII case as the game's name hash does;
// nullptr when the catalogue lacks it.
const CatalogueWeapon* FindWeapon(std::string_view name);

enum class SuggestionReason : std::uint8_t {
    Label,     // what was written is the weapon's label
    Prefix,    // what was written is the name without WEAPON_
    Spelling,  // a few edits away
};

struct Suggestion {
    const CatalogueWeapon* weapon = nullptr;
    SuggestionReason reason = SuggestionReason::Spelling;
    std::size_t edits = 0;  // for a spelling
};

// At most this many edits make a name close to what was written: two, and
// one for every four characters written, so that a short name is not taken
// for a different short one.
std::size_t MaxEditsFor(std::string_view written);

// The edit distance between a and b ignoring ASCII case, a transposition of
// two neighbouring characters counting as one edit (optimal string
// alignment); limit + 1 when it is larger than limit.
std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t limit);

// The weapons a player most likely meant by a name the catalogue lacks, the
// likeliest first: the weapons whose label it is (ignoring case, blanks,
// hyphens and apostrophes), the name with WEAPON_ added, then the names
// nearest by edit distance, with or without WEAPON_ added, if within
// MaxEditsFor. Empty when nothing is close.
std::vector<Suggestion> SuggestWeapons(std::string_view written);

}  // namespace ostrelle::tool

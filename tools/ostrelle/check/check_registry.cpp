// The checks in the order they run, and what they are given: the module's
// list with each name looked up in the weapon catalogue.
#include "ostrelle/check/checks.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/check/check_groups.h"

namespace ostrelle::tool {
namespace {

// Each name as the game reads it: the game gets a NUL-terminated copy.
std::vector<ListedWeapon> Weapons(const ConfigurationReading& reading) {
    const std::vector<std::size_t> lines = reading.NameLines();
    const std::vector<std::string>& names = reading.verdict.weaponNames;
    std::vector<ListedWeapon> weapons;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // find returns npos when the name has no NUL, which keeps the whole name; "WEAPON_A\0B"
        // becomes "WEAPON_A". The two empty members are the label and group, filled only when the
        // catalogue knows the name.
        ListedWeapon weapon{
            names[i].substr(0, names[i].find('\0')), i < lines.size() ? lines[i] : 0, {}, {}};
        if (const CatalogueWeapon* known = FindWeapon(weapon.name)) {
            weapon.label = known->label;
            weapon.group = known->group;
        }
        weapons.push_back(std::move(weapon));
    }
    return weapons;
}

// A name listed many times is looked up once.
std::vector<WeaponLookup> Lookups(const std::vector<ListedWeapon>& weapons) {
    // Keys are views into the names of weapons, which the loop does not change, so they stay valid
    // for the whole loop.
    std::map<std::string_view, WeaponLookup> seen;
    std::vector<WeaponLookup> lookups;
    for (const ListedWeapon& weapon : weapons) {
        auto [at, inserted] = seen.try_emplace(weapon.name);
        WeaponLookup& lookup = at->second;
        if (inserted) {
            lookup.known = FindWeapon(weapon.name);
            const std::string& name = weapon.name;
            // A name led by a blank or tab, or holding ';', is not called unknown even when the
            // catalogue lacks it: those cases get their own findings from other checks, and no
            // suggestions are computed for them.
            lookup.unknown = lookup.known == nullptr && !name.empty() && name.front() != ' ' &&
                             name.front() != '\t' && name.find(';') == std::string::npos;
            if (lookup.unknown) {
                lookup.suggestions = SuggestWeapons(name);
            }
        }
        // Each weapon gets its own copy of the shared lookup, so lookups[i] always belongs to
        // weapons[i].
        lookups.push_back(lookup);
    }
    return lookups;
}

// Order matters: a check that marks lines explained silences later findings on them, so encoding
// and line ends run first, and empty-list runs last because it looks at whether any earlier
// warning was kept.
constexpr NamedCheck kChecks[] = {
    {"encoding", CheckEncoding},
    {"cr-line-ends", CheckCrLineEnds},
    {"byte-order-mark", CheckByteOrderMark},
    {"double-byte-order-mark", CheckDoubleByteOrderMark},
    {"end-of-file-mark", CheckEndOfFileMark},
    {"headers", CheckHeaders},
    {"keys", CheckKeys},
    {"list-without-equals", CheckListWithoutEquals},
    {"ended-early", CheckEndedEarly},
    {"blank-after-equals", CheckBlankAfterEquals},
    {"nul-in-name", CheckNulInName},
    {"names", CheckNames},
    {"catalogue", CheckCatalogue},
    {"duplicates", CheckDuplicates},
    {"misplaced-switch", CheckMisplacedSwitch},
    {"switch-value", CheckSwitchValue},
    {"empty-list", CheckEmptyList},
};

}  // namespace

// Lookups reads the weapons member set just before it, which relies on weapons being declared
// ahead of lookups in CheckInput.
CheckInput::CheckInput(const ConfigurationReading& read)
    : reading(read),
      weapons(Weapons(read)),
      lookups(Lookups(weapons)),
      enabled(read.verdict.enabled),
      switchLine(SwitchLine(read.docLines)) {}

std::span<const NamedCheck> AllChecks() {
    return kChecks;
}

// A fresh Findings per run; TakeSorted orders by line and keeps the check order among findings on
// the same line.
std::vector<Finding> RunChecks(const CheckInput& input) {
    Findings findings;
    for (const NamedCheck& check : AllChecks()) {
        check.run(input, findings);
    }
    return findings.TakeSorted();
}

}  // namespace ostrelle::tool

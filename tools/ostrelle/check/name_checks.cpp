// The checks of each listed name: how it is written, and whether the game has
// a weapon of that name that the module suits.
#include "ostrelle/check/check_groups.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/common/text.h"

namespace ostrelle::tool {
namespace {

bool IsUsualForm(std::string_view name) {
    constexpr std::string_view prefix = "WEAPON_";
    // Tests an upper-cased name: WEAPON_ followed by at least one more character, with only
    // capital letters, digits and underscores throughout. WEAPON_REPEATER_CARBINE passes;
    // "WEAPON_" alone and WEAPON_A-B fail.
    return name.size() > prefix.size() && name.starts_with(prefix) &&
           name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") ==
               std::string_view::npos;
}

}  // namespace

// The list keeps a NUL inside a name; the game reads the name only up to it.
void CheckNulInName(const CheckInput& in, Findings& findings) {
    const std::vector<std::string>& written = in.reading.verdict.weaponNames;
    // The names as the loader wrote them are paired with the module's list by index. Bounding by
    // both sizes stops either vector from being read past its end.
    for (std::size_t i = 0; i < written.size() && i < in.weapons.size(); ++i) {
        if (written[i].find('\0') == std::string::npos) {
            continue;
        }
        // read is the name as the game reads it. When the NUL is the first byte, read is empty and
        // the message says "an empty name" instead.
        const std::string& read = in.weapons[i].name;
        findings.Warn(in.weapons[i].line, FindingCode::NulInName,
                      "the name " + Quoted(written[i]) +
                          " holds a NUL byte, where the game's copy of a name ends: the game "
                          "reads " +
                          (read.empty() ? std::string("an empty name") : DisplayName(read)),
                      "delete the name and type it again, then save the file as UTF-8");
    }
}

// How each name is written. A name the catalogue lacks but could mean is the
// catalogue check's; the vaguer findings here are for the names it cannot
// explain.
void CheckNames(const CheckInput& in, Findings& findings) {
    for (std::size_t i = 0; i < in.weapons.size(); ++i) {
        const ListedWeapon& weapon = in.weapons[i];
        const WeaponLookup& lookup = in.lookups[i];
        const std::string& name = weapon.name;
        // The branches below run from most to least specific, and at most one of them fires for
        // each name.
        if (name.empty() || name.front() == ' ' || name.front() == '\t') {
            continue;
        }
        // A ';' anywhere in the name means a remark was written on the same line, as in "WEAPON_A
        // ; spare". This is reported before any catalogue match is considered.
        if (name.find(';') != std::string::npos) {
            findings.Warn(weapon.line, FindingCode::RemarkInName,
                          "the remark stays part of the name " + Quoted(name) +
                              ", which then matches no weapon: only whole lines are comments",
                          "put the remark on a line of its own, starting with ;");
        } else if (lookup.known != nullptr) {
            // The lookup found the weapon regardless of case. A spelling that differs only in
            // case, such as weapon_a for WEAPON_A, gets only a note because the line still works.
            if (name != lookup.known->name) {
                findings.Note(weapon.line, FindingCode::NameCase,
                              Quoted(name) +
                                  " is not in upper case; it still works, as the game's name "
                                  "hash ignores case",
                              "write " + std::string(lookup.known->name) +
                                  " to match the game's own spelling");
            }
        } else if (!lookup.suggestions.empty()) {
            // The catalogue check names the weapon most likely meant.
        } else if (name.find_first_of(", \t") != std::string::npos) {
            findings.Warn(
                weapon.line, FindingCode::SeveralNames,
                "the whole line " + Quoted(name) + " is read as one name, which matches no weapon",
                "put each name on a line of its own");
        } else if (!IsUsualForm(AsciiUpper(name))) {
            findings.Note(weapon.line, FindingCode::NameForm,
                          Quoted(name) +
                              " is not of the game's usual form WEAPON_...; a name the game does "
                              "not know is never matched",
                          "check the spelling against the game's weapon names, such as "
                          "WEAPON_REPEATER_CARBINE");
        }
    }
}

namespace {

std::string Described(const CatalogueWeapon& weapon) {
    std::string text(weapon.name);
    return weapon.label.empty() ? text : text + " (" + std::string(weapon.label) + ")";
}

// A, B and C.
std::string Listed(const std::vector<std::string>& items, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Items are joined with commas, and last goes before the final item. Two items use only
        // last, as in "A or B"; one item stands alone, and an empty vector gives an empty string.
        text += (i == 0 ? "" : i + 1 == items.size() ? last : ", ") + items[i];
    }
    return text;
}

std::string UnknownMessage(std::string_view written, const std::vector<Suggestion>& suggestions) {
    const std::string update(CatalogueUpdate());
    if (suggestions.empty()) {
        return "no weapon of the game (as of update " + update + ") has the name " +
               Quoted(written) + ", nor one close to it";
    }
    // The first suggestion decides the wording, the edit count and the closing note on the
    // weapon's action. The other suggestions only add names, and only in the label and spelling
    // cases.
    const Suggestion& first = suggestions.front();
    std::string message;
    switch (first.reason) {
        case SuggestionReason::Label: {
            // A revolver and its dual-wield copy share one label.
            std::vector<std::string> named;
            // Only suggestions found by label are named here; a suggestion found for another
            // reason is left out of this sentence.
            for (const Suggestion& suggestion : suggestions) {
                if (suggestion.reason == SuggestionReason::Label) {
                    named.emplace_back(suggestion.weapon->name);
                }
            }
            message = Quoted(written) + " is what the game shows for " + Listed(named, " and ") +
                      "; the file needs the weapon's name, so this line matches no weapon";
            break;
        }
        case SuggestionReason::Prefix:
            // Only the first suggestion serves as the example here, even when there are several.
            message = Quoted(written) +
                      " is no weapon name of the game: its names start with WEAPON_, as in " +
                      Described(*first.weapon);
            break;
        case SuggestionReason::Spelling: {
            // Every suggestion is named with its label, but the edit count shown is the first
            // suggestion's, as in "1 edit away".
            std::vector<std::string> nearest;
            for (const Suggestion& suggestion : suggestions) {
                nearest.push_back(Described(*suggestion.weapon));
            }
            message = "no weapon of the game (as of update " + update + ") has the name " +
                      Quoted(written) + "; the nearest " + (nearest.size() == 1 ? "is " : "are ") +
                      Listed(nearest, " and ") + ", " + Plural(first.edits, "edit", "edits") +
                      " away";
            break;
        }
    }
    // The note follows the first suggestion's weapon. It tells the user that the weapon most
    // likely meant would not work with the module either.
    if (first.weapon->action == WeaponAction::Self) {
        message +=
            "; note that it readies its next shot by itself, so the module cannot help "
            "with it";
    } else if (first.weapon->action == WeaponAction::None) {
        message += "; note that it is not a firearm, so the module cannot help with it";
    }
    return message;
}

}  // namespace

// Each listed name against the weapons the game knows: a name it lacks, and a
// weapon the module's press after each shot does not suit.
void CheckCatalogue(const CheckInput& in, Findings& findings) {
    for (std::size_t i = 0; i < in.weapons.size(); ++i) {
        const ListedWeapon& weapon = in.weapons[i];
        const WeaponLookup& lookup = in.lookups[i];
        // Names the catalogue lacks are handled here. A known name goes on to the action checks
        // below, and a lookup that is neither unknown nor known adds nothing.
        if (lookup.unknown) {
            std::vector<std::string> names;
            for (const Suggestion& suggestion : lookup.suggestions) {
                names.emplace_back(suggestion.weapon->name);
            }
            // The fix depends on how many suggestions there are. With none, it points to the
            // weapons list the tool prints; with one, it names that weapon; with several, it joins
            // them as "A, B or C".
            const std::string fix =
                names.empty()
                    ? "copy the weapon's name from the list that \"ostrelle weapons\" prints"
                : names.size() == 1 ? "write " + names.front()
                                    : "write the one you meant: " + Listed(names, " or ");
            // Warn gives nullptr when the line is already explained. Only a stored finding
            // receives the names, which are moved in only after the fix text was built from them.
            if (Finding* finding =
                    findings.Warn(weapon.line, FindingCode::UnknownWeapon,
                                  UnknownMessage(weapon.name, lookup.suggestions), fix)) {
                finding->suggestions = std::move(names);
            }
            continue;
        }
        if (lookup.known == nullptr) {
            continue;
        }
        const std::string written =
            DisplayName(weapon.name) +
            (lookup.known->label.empty() ? "" : " (" + std::string(lookup.known->label) + ")");
        // Self and None each get a warning. Any other action is the kind the module is meant for,
        // so the weapon passes.
        if (lookup.known->action == WeaponAction::Self) {
            findings.Warn(weapon.line, FindingCode::FiresAgain,
                          written +
                              " readies its next shot by itself: the attack press the module "
                              "sends after each shot may fire it again",
                          "remove this line: the module is for weapons whose lever, bolt, pump "
                          "or hammer is worked by hand (see \"ostrelle weapons\")");
        } else if (lookup.known->action == WeaponAction::None) {
            findings.Warn(weapon.line, FindingCode::NotAFirearm,
                          written + " is not a firearm and has nothing to cock",
                          "remove this line: the module is for weapons whose lever, bolt, pump "
                          "or hammer is worked by hand (see \"ostrelle weapons\")");
        }
    }
}

// The game's name hash ignores case, so names that differ only in case name
// the same weapon.
void CheckDuplicates(const CheckInput& in, Findings& findings) {
    // The keys are views of the names held in in.weapons, which outlives the map. LessIgnoringCase
    // makes weapon_a and WEAPON_A the same key.
    std::map<std::string_view, const ListedWeapon*, LessIgnoringCase> first;
    for (const ListedWeapon& weapon : in.weapons) {
        // try_emplace keeps the first entry for a key. Each later repeat is therefore reported
        // against the first line, not against the repeat just before it.
        const auto [earlier, inserted] = first.try_emplace(weapon.name, &weapon);
        if (inserted) {
            continue;
        }
        findings.Warn(weapon.line, FindingCode::DuplicateName,
                      DisplayName(weapon.name) + " is listed again (first on line " +
                          std::to_string(earlier->second->line) + ")",
                      "remove this line");
    }
}

}  // namespace ostrelle::tool

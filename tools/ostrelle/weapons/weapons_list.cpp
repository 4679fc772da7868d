/*
 * Lists the built-in weapon catalogue, whole or for one group, as an aligned text table or as
 * JSON. Both formatters walk the catalogue in its order and keep a weapon when Shown matches its
 * group; an empty group keeps every weapon. FormatWeapons first measures the widest name and label
 * among the weapons shown, then prints a heading row each time the group changes. WeaponGroups and
 * FindWeaponGroup turn a group written in any case into the catalogue's own spelling.
 */
#include "ostrelle/weapons/weapons_list.h"

#include <algorithm>
#include <sstream>

#include "ostrelle/common/json.h"
#include "ostrelle/common/text.h"
#include "ostrelle/weapons/weapon_catalogue.h"

namespace ostrelle::tool {
namespace {

bool Shown(const CatalogueWeapon& weapon, const std::string& group) {
    return group.empty() || weapon.group == group;
}

const char* Helps(WeaponAction action) {
    switch (action) {
        case WeaponAction::ByHand:
            return "yes";
        case WeaponAction::Self:
            return "no: readies itself";
        case WeaponAction::None:
            return "no: not a firearm";
    }
    // This is reached only for a value outside the enum's three named members.
    return "";
}

const char* ActionName(WeaponAction action) {
    switch (action) {
        case WeaponAction::ByHand:
            return "by-hand";
        case WeaponAction::Self:
            return "self";
        case WeaponAction::None:
            return "none";
    }
    return "";
}

// Columns are counted in characters, not bytes: a label may hold letters
// outside ASCII (Águila Machete), which UTF-8 writes in two bytes or more.
std::size_t Characters(std::string_view text) {
    // Each byte that is not a UTF-8 continuation byte (10xxxxxx) starts a character. Á is C3 81
    // and only C3 counts, so "Águila" counts as 6.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string Padded(std::string_view text, std::size_t width) {
    std::string padded(text);
    // Text at or past the width gets no padding, rather than having the unsigned subtraction wrap
    // around.
    padded.append(width - std::min(width, Characters(text)), ' ');
    return padded;
}

std::string Hex(std::uint32_t hash) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    // The function writes eight hex digits from the top nibble down, so leading zeros stay: 0x1F
    // becomes 0x0000001F.
    for (int shift = 28; shift >= 0; shift -= 4) {
        text += kDigits[(hash >> shift) & 0xF];
    }
    return text;
}

}  // namespace

std::vector<std::string> WeaponGroups() {
    std::vector<std::string> groups;
    for (const CatalogueWeapon& weapon : WeaponCatalogue()) {
        // Groups keep the order in which the catalogue first shows them.
        if (std::find(groups.begin(), groups.end(), weapon.group) == groups.end()) {
            groups.emplace_back(weapon.group);
        }
    }
    return groups;
}

std::optional<std::string> FindWeaponGroup(std::string_view name) {
    for (const std::string& group : WeaponGroups()) {
        if (EqualsIgnoringCase(group, name)) {
            return group;
        }
    }
    return std::nullopt;
}

std::string FormatWeapons(const std::string& group) {
    std::size_t nameWidth = 0;
    // The label column starts at the header's width, so a group whose labels are short or empty
    // still fits the header.
    std::size_t labelWidth = std::string_view("label").size();
    for (const CatalogueWeapon& weapon : WeaponCatalogue()) {
        if (Shown(weapon, group)) {
            nameWidth = std::max(nameWidth, Characters(weapon.name));
            labelWidth = std::max(labelWidth, Characters(weapon.label));
        }
    }
    std::ostringstream out;
    out << "The game's weapon names, as of update " << CatalogueUpdate()
        << ". Ostrelle helps with those\n"
           "marked yes: their lever, bolt, pump or hammer is worked by hand. Write the\n"
           "name, not the label, in Ostrelle.ini.\n";
    std::string_view current;
    for (const CatalogueWeapon& weapon : WeaponCatalogue()) {
        if (!Shown(weapon, group)) {
            continue;
        }
        // Only a change from the previous shown weapon's group starts a heading, so a group whose
        // weapons are not next to each other is headed twice.
        if (weapon.group != current) {
            current = weapon.group;
            out << '\n'
                << current << '\n'
                << "  " << Padded("name", nameWidth) << "  " << Padded("label", labelWidth)
                << "  helps\n";
        }
        out << "  " << Padded(weapon.name, nameWidth) << "  " << Padded(weapon.label, labelWidth)
            << "  " << Helps(weapon.action) << '\n';
    }
    return out.str();
}

std::string FormatWeaponsJson(const std::string& group) {
    Json json = {{"update", JsonText(CatalogueUpdate())}, {"group", JsonTextUnlessEmpty(group)}};
    Json& weapons = json["weapons"] = Json::array();
    for (const CatalogueWeapon& weapon : WeaponCatalogue()) {
        if (Shown(weapon, group)) {
            weapons.push_back({{"name", JsonText(weapon.name)},
                               {"group", JsonText(weapon.group)},
                               {"label", JsonTextUnlessEmpty(weapon.label)},
                               {"action", ActionName(weapon.action)},
                               {"byHand", weapon.action == WeaponAction::ByHand},
                               {"hash", Hex(weapon.hash)}});
        }
    }
    return FormatJson(json);
}

}  // namespace ostrelle::tool

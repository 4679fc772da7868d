// `ostrelle weapons`: the weapon catalogue as players read it, to copy names
// from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrelle::tool {

// The catalogue's groups, in its order.
std::vector<std::string> WeaponGroups();

// The group of that name, ignoring case; nothing when there is none.
std::optional<std::string> FindWeaponGroup(std::string_view name);

// Every weapon of the group, or of every group when it is empty, by group:
// name, label, and whether the module helps with it.
std::string FormatWeapons(const std::string& group);
std::string FormatWeaponsJson(const std::string& group);

}  // namespace ostrelle::tool

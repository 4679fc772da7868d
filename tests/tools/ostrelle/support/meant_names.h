// The names a file lists as the player meant them: without a remark, a blank
// around them or letter case, once each. The fixes must keep every one, so
// the tests and the fuzzer compare them before and after; written apart from
// the tool's own handling of names, so that a slip there shows.
#pragma once

#include <algorithm>
#include <set>
#include <string>

#include "ostrelle/check/check.h"

namespace tool_testing {

inline std::set<std::string> MeantNames(const ostrelle::tool::CheckReport& report) {
    std::set<std::string> names;
    for (const ostrelle::tool::ListedWeapon& weapon : report.weapons) {
        std::string name = weapon.name.substr(0, weapon.name.find(';'));
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
        names.insert(name);
    }
    return names;
}

}  // namespace tool_testing

// Findings and fixes reduced to what the tables state: each code's name, and
// where the line matters "name@line", so that a failure reads like the table.
#pragma once

#include <string>
#include <vector>

#include "ostrelle/check/check.h"

namespace tool_testing {

// Of Finding or AppliedFix: each item's code as its name, such as "name-case".
template <typename Item>
std::vector<std::string> CodeNames(const std::vector<Item>& items) {
    std::vector<std::string> names;
    for (const Item& item : items) {
        names.emplace_back(ostrelle::tool::CodeName(item.code));
    }
    return names;
}

// Each item's code name at its line, such as "name-case@9".
template <typename Item>
std::vector<std::string> CodesAtLines(const std::vector<Item>& items) {
    std::vector<std::string> found;
    for (const Item& item : items) {
        found.push_back(std::string(ostrelle::tool::CodeName(item.code)) + "@" +
                        std::to_string(item.line));
    }
    return found;
}

}  // namespace tool_testing

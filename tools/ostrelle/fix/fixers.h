// The fixes of single findings: each fixer rewrites the lines of one slip
// that has one clear fix, or declines.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ostrelle/check/check_reading.h"
#include "ostrelle/check/checks.h"
#include "ostrelle/fix/fix.h"
#include "ostrelle/fix/text_file.h"

namespace ostrelle::tool {

struct LineEdit {
    std::size_t line = 0;        // in the round's file, from 1
    std::vector<TextLine> with;  // what stands in its place; nothing removes it
};

// A fixer's proposal for one finding. It is a proposal only: the round
// applies it when it spoils nothing the other fixes of the round leave right,
// and records it as made.
struct ProposedFix {
    std::vector<LineEdit> edits;
    bool dropByteOrderMark = false;
    AppliedFix made;  // its line and code are filled in by the round
};

// What one round of fixes works from: the file as it stands and what the
// check found in it, with the lookups the fixers make indexed once, so that a
// round stays linear in the file however many slips it holds.
struct Round {
    Round(const TextFile& file, const ConfigurationReading& reading, const CheckInput& input,
          const std::vector<Finding>& findings, std::deque<std::string>& texts);

    const TextFile& file;
    const ConfigurationReading& reading;
    const CheckInput& input;
    const std::vector<Finding>& findings;
    std::unordered_map<std::size_t, std::size_t> weaponOnLine;  // line -> index in input.weapons
    std::vector<std::size_t> firstOfName;  // for each weapon, the first of the same name
    std::set<std::pair<std::size_t, FindingCode>> found;  // line and code
    std::size_t straySwitches = 0;
    std::deque<std::string>* texts;  // where the fixes' new lines are kept

    // A new line in the place of from, with from's line end.
    TextLine Derived(const TextLine& from, std::string_view content) const {
        return {texts->emplace_back(content), from.ending, from.origin};
    }

    const TextLine* Line(std::size_t number) const {
        return number >= 1 && number <= file.lines.size() ? &file.lines[number - 1] : nullptr;
    }
    bool Found(std::size_t line, FindingCode code) const { return found.contains({line, code}); }
};

using Fixer = std::optional<ProposedFix> (*)(const Finding& finding, const Round& round);

// The fixer of findings of that code, or nullptr when they have no clear fix.
Fixer FixerOf(FindingCode code);

}  // namespace ostrelle::tool

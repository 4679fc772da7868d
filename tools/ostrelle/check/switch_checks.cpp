// The checks of the master switch: where it stands and what it says.
#include "ostrelle/check/check_groups.h"

#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/common/text.h"

namespace ostrelle::tool {

void CheckMisplacedSwitch(const CheckInput& in, Findings& findings) {
    for (const DocLineSeen& line : in.reading.docLines) {
        // Matches any line whose key is the switch key in any case but that stands outside the
        // switch section, including lines before the first header.
        if (line.kind != LineKind::KeyValue || !EqualsIgnoringCase(line.name, kSwitchKey) ||
            line.In(kSwitchSection)) {
            continue;
        }
        const std::string where = line.section != nullptr
                                      ? "under [" + Printable(line.section->written) + "]"
                                      : "before any section header";
        findings.Warn(line.number, FindingCode::SwitchMisplaced,
                      Quoted(TrimListLine(line.text)) + " stands " + where +
                          "; the module reads the switch only under " + SwitchHeader() +
                          ", so this line "
                          "is ignored",
                      "move it under the " + SwitchHeader() + " header");
    }
}

namespace {

bool LooksLikeOff(std::string_view value) {
    // Only the first word counts, up to a blank, tab or ';', and it is lower-cased. So "OFF ;
    // remark" gives "off".
    const std::string word = AsciiLower(value.substr(0, value.find_first_of(" \t;")));
    // Any run of zeros, such as "00", counts as off. An empty word does not, because
    // find_first_not_of on an empty string would also give npos.
    const bool zeros = !word.empty() && word.find_first_not_of('0') == std::string::npos;
    return zeros || word == "false" || word == "off" || word == "no" || word == "disabled";
}

}  // namespace

void CheckSwitchValue(const CheckInput& in, Findings& findings) {
    const DocLineSeen* line = in.switchLine;
    // A value of exactly "0" really turns the module off, so it needs no warning. A value that
    // does not look like off is taken as meant to enable the module.
    if (line == nullptr || line->value == "0" || !LooksLikeOff(line->value)) {
        return;
    }
    findings.Warn(
        line->number, FindingCode::SwitchNotZero,
        Quoted(TrimListLine(line->text)) +
            " leaves the module enabled: only the value 0 alone turns it off, and a "
            "remark after the value counts as part of it",
        "write " + SwitchOff() + " and put any remark on a line of its own, starting with ;");
}

}  // namespace ostrelle::tool

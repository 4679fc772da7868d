// `ostrelle check` and `check --fix` on arbitrary file contents: whatever a
// player's file holds, the tool reports on it and fixes it without a crash,
// and the fixes come to rest without losing a name the module read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "check.h"
#include "fix.h"
#include "fuzz_support.h"

namespace {

using fuzzing::Require;

std::size_t LineCount(const std::string& bytes) {
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
}

// The names as the player meant them, as the fixes compare them.
std::set<std::string> MeantNames(const ostrelle::tool::CheckReport& report) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(fuzzing::AsBytes(data, size));
    const ostrelle::tool::CheckReport report = ostrelle::tool::CheckBytes("Ostrelle.ini", bytes);
    for (const ostrelle::tool::Finding& finding : report.findings) {
        Require(finding.line <= LineCount(bytes), "a finding is about a line of the file");
        Require(!finding.code.empty() && !finding.message.empty() && !finding.fix.empty(),
                "a finding has a code, a message and a fix");
    }
    Require(!ostrelle::tool::FormatReport(report).empty(), "the report is written");
    Require(!ostrelle::tool::FormatReportJson(report).empty(), "the JSON report is written");
    if (ostrelle::tool::WhyNotFixable(bytes)) {
        return 0;
    }
    const ostrelle::tool::FixResult fixed = ostrelle::tool::FixBytes(bytes);
    Require(fixed.settled, "the fixes come to rest within the rounds");
    Require(fixed.made.empty() == (fixed.bytes == bytes), "a fix changes the file");
    Require(!ostrelle::tool::WhyNotFixable(fixed.bytes), "a fixed file can be fixed again");
    const std::set<std::string> before = MeantNames(report);
    const std::set<std::string> after =
        MeantNames(ostrelle::tool::CheckBytes("Ostrelle.ini", fixed.bytes));
    Require(std::includes(after.begin(), after.end(), before.begin(), before.end()),
            "no name the module read is lost");
    if (bytes.find('\n') != std::string::npos && bytes.find('\r') == std::string::npos) {
        Require(fixed.bytes.find('\r') == std::string::npos, "a file of LF line ends keeps them");
    }
    return 0;
}

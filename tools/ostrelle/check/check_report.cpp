/*
 * Turns a CheckReport into its two outputs. FormatReport writes a plain text block: the file,
 * whether the module is on and which line decides it, the weapon list with catalogue labels lined
 * up, each finding with its fix or tip, and a count summary. CheckReportJson builds a JSON object
 * holding the same facts plus warning and note counts and an exit status, and FormatReportJson
 * prints it. When a file cannot be read, CheckErrorJson and FormatErrorJson stand in for the
 * report, with exit status 2.
 */
#include "ostrelle/check/check_report.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "ostrelle/check/check_reading.h"
#include "ostrelle/common/json.h"
#include "ostrelle/common/text.h"

namespace ostrelle::tool {
namespace {

// Every severity other than Warning is named "note".
const char* SeverityName(Severity severity) {
    return severity == Severity::Warning ? "warning" : "note";
}

// Examples: 1 warning and 2 notes give "1 warning, 2 notes"; 0 warnings and 3 notes give "0
// warnings, 3 notes"; 2 warnings and no notes give just "2 warnings".
std::string Summary(const CheckReport& report) {
    const int warnings = report.Count(Severity::Warning);
    const int notes = report.Count(Severity::Note);
    if (warnings == 0 && notes == 0) {
        return "no problems found";
    }
    std::string text = std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
    if (notes > 0) {
        text += ", " + std::to_string(notes) + (notes == 1 ? " note" : " notes");
    }
    return text;
}

// switchLine 0 means no switch line was found, so the summary states the default and how the
// module could be turned off; otherwise it names the deciding line and its text.
std::string SwitchSummary(const CheckReport& report) {
    std::string text = report.enabled ? "enabled" : "disabled";
    if (report.switchLine == 0) {
        return text + " (no " + std::string(kSwitchKey) + " line under " + SwitchHeader() +
               "; only " + SwitchOff() + " there turns it off)";
    }
    return text + ", by line " + std::to_string(report.switchLine) + ": " +
           Printable(report.switchText);
}

Json JsonLine(std::size_t line) {
    return line == 0 ? Json(nullptr) : Json(line);
}

Json WeaponJson(const ListedWeapon& weapon) {
    Json json = {{"name", JsonText(weapon.name)}};
    // JSON text is Unicode: bytes that are not UTF-8 read as Latin-1 there,
    // where two different names could look the same.
    if (!IsUtf8(weapon.name)) {
        json["nameHex"] = HexBytes(weapon.name);
    }
    json["line"] = JsonLine(weapon.line);
    json["label"] = JsonTextUnlessEmpty(weapon.label);
    json["group"] = JsonTextUnlessEmpty(weapon.group);
    return json;
}

Json FindingJson(const Finding& finding) {
    Json json = {{"line", JsonLine(finding.line)},
                 {"severity", SeverityName(finding.severity)},
                 {"code", std::string(CodeName(finding.code))},
                 {"message", JsonText(finding.message)},
                 {"fix", JsonText(finding.fix)}};
    if (finding.suggestions) {
        // The member appears only when the finding carries suggestions at all; an empty list still
        // gives an empty array.
        Json& suggestions = json["suggestions"] = Json::array();
        for (const std::string& suggestion : *finding.suggestions) {
            suggestions.push_back(JsonText(suggestion));
        }
    }
    return json;
}

}  // namespace

std::string FormatReport(const CheckReport& report) {
    std::ostringstream out;
    out << "file:     " << PrintableWhole(report.file) << '\n';
    out << "module:   " << SwitchSummary(report) << '\n';
    if (report.weapons.empty()) {
        out << "weapons:  none\n";
    } else {
        out << "weapons:  " << report.weapons.size() << ", in this order\n";
        // Labels line up after the names the game knows, whose length is
        // bounded; a long unknown name does not push them away.
        std::size_t width = 0;
        for (const ListedWeapon& weapon : report.weapons) {
            if (!weapon.label.empty()) {
                width = std::max(width, weapon.name.size());
            }
        }
        for (const ListedWeapon& weapon : report.weapons) {
            std::string where = "line " + std::to_string(weapon.line);
            where.resize(std::max<std::size_t>(where.size(), 10), ' ');
            std::string name = DisplayName(weapon.name);
            if (!weapon.label.empty()) {
                name.resize(width + 2, ' ');
                name += weapon.label;
            }
            out << "  " << where << name << '\n';
        }
    }
    out << '\n';
    for (const Finding& finding : report.findings) {
        out << PrintableWhole(report.file);
        if (finding.line != 0) {
            out << ':' << finding.line;
        }
        out << ": " << SeverityName(finding.severity) << ": " << finding.message << '\n';
        const bool warning = finding.severity == Severity::Warning;
        // Warnings carry a "fix:", notes a "tip:".
        out << (warning ? "    fix: " : "    tip: ") << finding.fix << '\n';
    }
    // The blank line after the findings appears only when there were findings, so a clean report
    // has a single blank line before the summary.
    if (!report.findings.empty()) {
        out << '\n';
    }
    out << Summary(report) << '\n';
    return out.str();
}

JsonPart CheckReportJson(const CheckReport& report, const JsonPart& fields,
                         std::optional<int> exitStatus) {
    Json json = {{"file", JsonText(report.file)}};
    // The caller's fields come right after "file"; a field that shares a name with a member set
    // below is overwritten by it.
    for (const auto& [name, value] : JsonOf(fields).items()) {
        json[name] = value;
    }
    json["enabled"] = report.enabled;
    json["switch"] = report.switchLine == 0
                         ? Json(nullptr)
                         : Json{{"line", report.switchLine}, {"text", JsonText(report.switchText)}};
    Json& weapons = json["weapons"] = Json::array();
    for (const ListedWeapon& weapon : report.weapons) {
        weapons.push_back(WeaponJson(weapon));
    }
    Json& findings = json["findings"] = Json::array();
    for (const Finding& finding : report.findings) {
        findings.push_back(FindingJson(finding));
    }
    json["warnings"] = report.Count(Severity::Warning);
    json["notes"] = report.Count(Severity::Note);
    // A status passed by the caller overrides the one the report derives.
    json["exitStatus"] = exitStatus.value_or(report.ExitStatus());
    return ToJsonPart(std::move(json));
}

std::string FormatReportJson(const CheckReport& report, const JsonPart& fields,
                             std::optional<int> exitStatus) {
    return FormatJson(JsonOf(CheckReportJson(report, fields, exitStatus)));
}

JsonPart CheckErrorJson(const std::string& file, const std::string& error) {
    // Exit status 2 marks a file that could not be read.
    return ToJsonPart({{"file", JsonText(file)}, {"error", JsonText(error)}, {"exitStatus", 2}});
}

std::string FormatErrorJson(const std::string& file, const std::string& error) {
    return FormatJson(JsonOf(CheckErrorJson(file, error)));
}

}  // namespace ostrelle::tool

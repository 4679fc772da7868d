#include "ostrelle/check/check_report.h"

#include <algorithm>
#include <sstream>

#include "ostrelle/check/check_reading.h"
#include "ostrelle/common/text.h"

namespace ostrelle::tool {
namespace {

const char* SeverityName(Severity severity) {
    return severity == Severity::Warning ? "warning" : "note";
}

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

std::string SwitchSummary(const CheckReport& report) {
    std::string text = report.enabled ? "enabled" : "disabled";
    if (report.switchLine == 0) {
        return text + " (no " + std::string(kSwitchKey) + " line under " + SwitchHeader() +
               "; only " + SwitchOff() + " there turns it off)";
    }
    return text + ", by line " + std::to_string(report.switchLine) + ": " +
           Printable(report.switchText);
}

std::string JsonLine(std::size_t line) {
    return line == 0 ? "null" : std::to_string(line);
}

std::string JsonOrNull(const std::string& text) {
    return text.empty() ? "null" : JsonString(text);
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
        out << (warning ? "    fix: " : "    tip: ") << finding.fix << '\n';
    }
    if (!report.findings.empty()) {
        out << '\n';
    }
    out << Summary(report) << '\n';
    return out.str();
}

std::string FormatReportJson(const CheckReport& report, const std::string& fields,
                             std::optional<int> exitStatus) {
    std::ostringstream out;
    out << "{\n  \"file\": " << JsonString(report.file) << ",\n" << fields;
    out << "  \"enabled\": " << (report.enabled ? "true" : "false") << ",\n";
    out << "  \"switch\": ";
    if (report.switchLine == 0) {
        out << "null,\n";
    } else {
        out << "{\"line\": " << report.switchLine << ", \"text\": " << JsonString(report.switchText)
            << "},\n";
    }
    out << "  \"weapons\": [";
    for (std::size_t i = 0; i < report.weapons.size(); ++i) {
        const ListedWeapon& weapon = report.weapons[i];
        out << (i == 0 ? "\n" : ",\n") << "    {\"name\": " << JsonString(weapon.name);
        // JSON text is Unicode: bytes that are not UTF-8 read as Latin-1
        // there, where two different names could look the same.
        if (!IsUtf8(weapon.name)) {
            out << ", \"nameHex\": \"" << HexBytes(weapon.name) << '"';
        }
        out << ", \"line\": " << JsonLine(weapon.line)
            << ", \"label\": " << JsonOrNull(weapon.label)
            << ", \"group\": " << JsonOrNull(weapon.group) << "}";
    }
    out << (report.weapons.empty() ? "],\n" : "\n  ],\n");
    out << "  \"findings\": [";
    for (std::size_t i = 0; i < report.findings.size(); ++i) {
        const Finding& finding = report.findings[i];
        out << (i == 0 ? "\n" : ",\n") << "    {\"line\": " << JsonLine(finding.line)
            << ", \"severity\": \"" << SeverityName(finding.severity)
            << "\", \"code\": " << JsonString(CodeName(finding.code))
            << ", \"message\": " << JsonString(finding.message)
            << ", \"fix\": " << JsonString(finding.fix);
        if (finding.suggestions) {
            out << ", \"suggestions\": [";
            for (std::size_t j = 0; j < finding.suggestions->size(); ++j) {
                out << (j == 0 ? "" : ", ") << JsonString((*finding.suggestions)[j]);
            }
            out << "]";
        }
        out << "}";
    }
    out << (report.findings.empty() ? "],\n" : "\n  ],\n");
    out << "  \"warnings\": " << report.Count(Severity::Warning) << ",\n";
    out << "  \"notes\": " << report.Count(Severity::Note) << ",\n";
    out << "  \"exitStatus\": " << exitStatus.value_or(report.ExitStatus()) << "\n}\n";
    return out.str();
}

std::string FormatErrorJson(const std::string& file, const std::string& error) {
    return "{\n  \"file\": " + JsonString(file) + ",\n  \"error\": " + JsonString(error) +
           ",\n  \"exitStatus\": 2\n}\n";
}

Json CheckReportJson(const CheckReport& report) {
    return Json::parse(FormatReportJson(report));
}

}  // namespace ostrelle::tool

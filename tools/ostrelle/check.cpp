/*
 * Reads a configuration file's bytes once, parses them, and turns them into a CheckReport that
 * holds the switch line, the listed weapons, and the findings that RunChecks gives. A file that
 * cannot be read throws CheckError, with a reason taken from the file's status. ExitStatus returns
 * 1 when any finding is a warning and 0 otherwise, so a report with only notes passes.
 */
#include "check.h"

#include <algorithm>

#include "check_reading.h"
#include "checks.h"
#include "paths.h"
#include "read_file.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// Called only after the read has failed; when the status call itself fails, the status it returns
// is one that exists() rejects, so that case also reads "no such file".
std::string WhyUnreadable(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (!fs::exists(status)) {
        return "no such file";
    }
    if (fs::is_directory(status)) {
        return "it is a folder";
    }
    if (!fs::is_regular_file(status)) {
        return "it is not a regular file";
    }
    return "it cannot be opened for reading";
}

}  // namespace

int CheckReport::Count(Severity severity) const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [&](const Finding& f) {
        return f.severity == severity;
    }));
}

int CheckReport::ExitStatus() const {
    return Count(Severity::Warning) > 0 ? 1 : 0;
}

CheckReport CheckBytes(const std::string& file, const std::string& bytes) {
    const ConfigurationReading reading = ReadConfigurationBytes(bytes);
    const CheckInput input(reading);
    CheckReport report;
    report.file = file;
    report.enabled = input.enabled;
    if (input.switchLine != nullptr) {
        report.switchLine = input.switchLine->number;
        report.switchText = std::string(TrimListLine(input.switchLine->text));
    }
    // The weapons are copied into the report before the checks run, so the input stays whole for
    // RunChecks.
    report.weapons = input.weapons;
    report.findings = RunChecks(input);
    return report;
}

// The file is read once; the module's readers and loader then run on those
// bytes in memory, apart from the module's own state.
std::string ReadConfigurationFile(const fs::path& file) {
    std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) {
        throw CheckError("cannot read " + PathText(file) + ": " + WhyUnreadable(file));
    }
    return std::move(*bytes);
}

CheckReport CheckConfiguration(const fs::path& file) {
    return CheckBytes(PathText(file), ReadConfigurationFile(file));
}

}  // namespace ostrelle::tool

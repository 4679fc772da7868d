// The two forms of the `ostrelle check` report: text for people, JSON for
// tools.
#pragma once

#include <optional>
#include <string>

#include "ostrelle/check/check.h"
#include "ostrelle/common/json_part.h"

namespace ostrelle::tool {

std::string FormatReport(const CheckReport& report);

// The report as a JSON object. fields: more members, put after "file", for
// commands that add their own; exitStatus: the command's, when it is not the
// report's.
JsonPart CheckReportJson(const CheckReport& report, const JsonPart& fields = {},
                         std::optional<int> exitStatus = std::nullopt);
std::string FormatReportJson(const CheckReport& report, const JsonPart& fields = {},
                             std::optional<int> exitStatus = std::nullopt);

// The JSON of a file that could not be read, in place of its report.
JsonPart CheckErrorJson(const std::string& file, const std::string& error);
std::string FormatErrorJson(const std::string& file, const std::string& error);

}  // namespace ostrelle::tool

// The two forms of the `ostrelle check` report: text for people, JSON for
// tools.
#pragma once

#include <optional>
#include <string>

#include "ostrelle/check/check.h"
#include "ostrelle/common/json.h"

namespace ostrelle::tool {

std::string FormatReport(const CheckReport& report);

// The report as a JSON object, for commands that print it inside their own.
Json CheckReportJson(const CheckReport& report);

std::string FormatReport(const CheckReport& report);
// fields: more members of the object, each line "  \"name\": value,\n", put
// after "file". exitStatus: the command's, when it is not the report's.
std::string FormatReportJson(const CheckReport& report, const std::string& fields = {},
                             std::optional<int> exitStatus = std::nullopt);
std::string FormatErrorJson(const std::string& file, const std::string& error);

}  // namespace ostrelle::tool

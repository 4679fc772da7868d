// `ostrelle check`: what the module will make of a configuration file, and
// the slips that make a file say something other than its author meant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrelle::tool {

enum class Severity : std::uint8_t { Warning, Note };

struct Finding {
    std::size_t line = 0;  // 0: about the file as a whole
    Severity severity = Severity::Warning;
    std::string code;  // a stable name for tools, such as "bom-hides-header"
    std::string message;
    std::string fix;
    // For a name the game does not know: the names the player most likely
    // meant, the likeliest first; empty when none is close.
    std::optional<std::vector<std::string>> suggestions;
};

struct ListedWeapon {
    std::string name;
    std::size_t line = 0;
    // From the weapon catalogue, where the game knows the name; the label
    // also stays empty where none is well known.
    std::string label;
    std::string group;
};

struct CheckReport {
    std::string file;  // as given
    bool enabled = true;
    std::size_t switchLine = 0;  // the ENABLED line that decided; 0 when none did
    std::string switchText;      // that line, trimmed
    std::vector<ListedWeapon> weapons;
    std::vector<Finding> findings;  // by line

    int Count(Severity severity) const;
    // 0 when clean or with notes only, 1 with warnings.
    int ExitStatus() const;
};

// The file cannot be read at all.
class CheckError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The file's bytes, read as the module opens files. Throws CheckError when it
// cannot be read.
std::string ReadConfigurationFile(const std::filesystem::path& file);

// Reads the file with the module's own readers and loader. Throws CheckError
// when it cannot be opened.
CheckReport CheckConfiguration(const std::filesystem::path& file);

// The same for bytes already read; file names them in the report.
CheckReport CheckBytes(const std::string& file, const std::string& bytes);

std::string FormatReport(const CheckReport& report);
// fields: more members of the object, each line "  \"name\": value,\n", put
// after "file"; exitStatus: the command's, when it is not the check's.
std::string FormatReportJson(const CheckReport& report, const std::string& fields = {},
                             std::optional<int> exitStatus = std::nullopt);
std::string FormatErrorJson(const std::string& file, const std::string& error);

}  // namespace ostrelle::tool

// `ostrelle check`: what the module will make of a configuration file, and
// the slips that make a file say something other than its author meant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/common/result.h"
#include "ostrelle/platform/file_access.h"

namespace ostrelle::tool {

enum class Severity : std::uint8_t { Warning, Note };

// The kinds of slip the check finds. The checks and the fixers name them by
// these, so that a fixer cannot lose its finding to a renamed string.
enum class FindingCode : std::uint8_t {
    Utf16,
    CrLineEnds,
    BomHidesHeader,
    DoubleBom,
    EndOfFileMark,
    HeaderRemark,
    SectionSpelling,
    KeySpelling,
    ListWithoutEquals,
    ListEndedEarly,
    BlankAfterEquals,
    NulInName,
    RemarkInName,
    NameCase,
    SeveralNames,
    NameForm,
    UnknownWeapon,
    FiresAgain,
    NotAFirearm,
    DuplicateName,
    SwitchMisplaced,
    SwitchNotZero,
    EmptyList,  // last, as the tests take it
};

// The stable name of each kind, such as "bom-hides-header", the same in text
// and in JSON, for tools and players' scripts.
std::string_view CodeName(FindingCode code);

struct Finding {
    std::size_t line = 0;  // 0: about the file as a whole
    Severity severity = Severity::Warning;
    FindingCode code = FindingCode::Utf16;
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

// The file's bytes, read as the module opens files, or the error that says
// why it cannot be read at all.
Result<std::string> ReadConfigurationFile(FileAccess& files, const std::filesystem::path& file);

// Reads the file with the module's own readers and loader, or says why it
// cannot be read.
Result<CheckReport> CheckConfiguration(FileAccess& files, const std::filesystem::path& file);

// The same for bytes already read; file names them in the report.
CheckReport CheckBytes(const std::string& file, const std::string& bytes);

}  // namespace ostrelle::tool

// How every command reads its arguments: -h and --help, the options it
// takes, "--" to end the options, and its operand.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "ostrelle/common/result.h"

namespace ostrelle::tool {

enum class Option : std::uint8_t {
    Json,    // --json
    Fix,     // --fix
    DryRun,  // --dry-run
    Ini,     // --ini FILE
};

// The options a command takes, besides -h and --help, which all take.
class Options {
  public:
    constexpr Options(std::initializer_list<Option> options) {
        for (const Option option : options) {
            bits_ |= Bit(option);
        }
    }

    constexpr bool Has(Option option) const { return (bits_ & Bit(option)) != 0; }

  private:
    static constexpr std::uint8_t Bit(Option option) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(option));
    }

    std::uint8_t bits_ = 0;
};

// A command that needs its operand takes exactly one, and calls a second one
// an unexpected argument; one that may go without says it takes one.
enum class Operand : std::uint8_t { Optional, Required };

// When help is given: only when all the arguments are right, or as soon as it
// is read, whatever follows (sim, as it always has).
enum class HelpTiming : std::uint8_t { AfterAll, AtOnce };

// What a command takes.
struct Syntax {
    Options options;
    const char* operand;  // what its operand is called in the errors: "file"
    Operand need = Operand::Optional;
    HelpTiming help = HelpTiming::AfterAll;
};

// The arguments as read.
struct CommandArguments {
    bool help = false;
    bool json = false;
    bool fix = false;
    bool dryRun = false;
    std::optional<std::string> ini;
    std::optional<std::string> operand;
};

// -h or --help.
bool IsHelp(const std::string& argument);

// What a command says when its arguments are wrong.
Error UsageError(std::string problem);

// Reads args after args[0], which names the command; a usage error when they
// do not fit the syntax.
Result<CommandArguments> ParseArguments(const std::vector<std::string>& args, const Syntax& syntax);

}  // namespace ostrelle::tool

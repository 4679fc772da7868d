#include "ostrelle/cli/arguments.h"

#include <utility>

namespace ostrelle::tool {
namespace {

// An argument that starts with "-" is an option, up to "--"; "-" alone is a
// name, as it is to other tools.
bool IsOption(const std::string& argument) {
    return argument.size() > 1 && argument.starts_with('-');
}

// What the option is called on the command line.
const char* Spelling(Option option) {
    switch (option) {
        case Option::Json:
            return "--json";
        case Option::Fix:
            return "--fix";
        case Option::DryRun:
            return "--dry-run";
        case Option::Ini:
            return "--ini";
    }
    return "";
}

// Whether the argument is the option, and the command takes it.
bool Is(const std::string& argument, Option option, const Syntax& syntax) {
    return syntax.options.Has(option) && argument == Spelling(option);
}

// A command that needs its operand takes an empty one for none: no file has
// an empty name.
bool HasOperand(const CommandArguments& parsed, const Syntax& syntax) {
    return parsed.operand && !(syntax.need == Operand::Required && parsed.operand->empty());
}

}  // namespace

Error UsageError(std::string problem) {
    return {ExitStatus::Failure, std::move(problem)};
}

bool IsHelp(const std::string& argument) {
    return argument == "-h" || argument == "--help";
}

Result<CommandArguments> ParseArguments(const std::vector<std::string>& args,
                                        const Syntax& syntax) {
    const std::string& command = args.front();
    CommandArguments parsed;
    bool options = true;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& argument = args[i];
        if (options && argument == "--") {
            options = false;
        } else if (options && IsHelp(argument)) {
            parsed.help = true;
            if (syntax.help == HelpTiming::AtOnce) {
                return parsed;
            }
        } else if (options && Is(argument, Option::Json, syntax)) {
            parsed.json = true;
        } else if (options && Is(argument, Option::Fix, syntax)) {
            parsed.fix = true;
        } else if (options && Is(argument, Option::DryRun, syntax)) {
            parsed.dryRun = true;
        } else if (options && Is(argument, Option::Ini, syntax)) {
            if (++i == args.size()) {
                return UsageError("--ini needs a file name");
            }
            parsed.ini = args[i];
        } else if (options && IsOption(argument)) {
            return UsageError(command + " has no option " + argument);
        } else if (HasOperand(parsed, syntax)) {
            return UsageError(syntax.need == Operand::Required
                                  ? "unexpected argument " + argument
                                  : command + " takes one " + syntax.operand);
        } else {
            parsed.operand = argument;
        }
    }
    if (!parsed.help && !HasOperand(parsed, syntax) && syntax.need == Operand::Required) {
        return UsageError(command + " needs a " + syntax.operand);
    }
    return parsed;
}

}  // namespace ostrelle::tool

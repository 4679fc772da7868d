/*
 * Runs one command line: Run matches the first argument against the kCommands table, RunCommand
 * reads the rest with that command's Syntax, and the command's function gets a CommandCall holding
 * the raw arguments, the syntax and the parsed result. Failures go through Usage, Fail or
 * Unreadable, which write a message on err and, for commands asked for --json, a JSON object on
 * out as well. Each path returns an ExitStatus as a number. RunCli wraps the whole run, so that an
 * exception becomes a message and status Failure.
 */
#include "ostrelle/cli/cli.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "config/configuration.h"
#include "ostrelle/check/check_report.h"
#include "ostrelle/cli/arguments.h"
#include "ostrelle/common/exit_status.h"
#include "ostrelle/common/json.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/common/result.h"
#include "ostrelle/discovery/heroic_launch.h"
#include "ostrelle/discovery/steam_launch.h"
#include "ostrelle/doctor/doctor.h"
#include "ostrelle/fix/dry_run.h"
#include "ostrelle/fix/fix_file.h"
#include "ostrelle/install/install.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/sim/scenario.h"
#include "ostrelle/sim/simulation.h"
#include "ostrelle/sim/trace.h"
#include "ostrelle/weapons/weapons_list.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// Options every command takes, and what the usage says of them.
constexpr char kCommonOptions[] =
    "-h or --help after any command prints this; -- ends the options, so that a\n"
    "name starting with - can follow.\n";

// A command as it was called: the arguments as given, what it takes, and the
// arguments as read.
struct CommandCall {
    // Every member is a reference, so a CommandCall lives no longer than the call in RunCommand
    // that builds it; arguments points into the parse result held there.
    const std::vector<std::string>& args;
    const Syntax& syntax;
    const CommandArguments& arguments;
};

using CommandFunction = int (*)(const CommandCall& call, const ToolSystem& system);

// A command: its name, what runs it, what it takes, and its lines of the
// usage.
struct Command {
    std::string_view name;
    CommandFunction run;
    // ParseArguments reads the arguments with this: the options the command takes, the operand's
    // name in errors, whether the operand is required and when help wins.
    Syntax syntax;
    std::string_view synopsis;
    std::string_view description;
};

// These are declared ahead so that kCommands, which is constexpr and needs the function addresses,
// can sit above their definitions.
int Doctor(const CommandCall& call, const ToolSystem& system);
int Check(const CommandCall& call, const ToolSystem& system);
int Weapons(const CommandCall& call, const ToolSystem& system);
int Simulate(const CommandCall& call, const ToolSystem& system);
int InstallCommand(const CommandCall& call, const ToolSystem& system);
int UninstallCommand(const CommandCall& call, const ToolSystem& system);

// Run looks a name up here by exact match, in this order, and UsageText prints the synopses and
// descriptions in the same order.
constexpr Command kCommands[] = {
    {"doctor",
     Doctor,
     {{Option::Json}, "folder"},
     "doctor [--json] [GAME_FOLDER]",
     "doctor   looks at GAME_FOLDER (default: the folder of ostrelle.exe; on Linux,\n"
     "         the current folder) for what a working install needs: RDR2.exe,\n"
     "         ScriptHookRDR2.dll, an ASI loader, Ostrelle.asi and Ostrelle.ini, which\n"
     "         it checks; and for a failure in ScriptHookRDR2.log. Exit status 0: all\n"
     "         well; 1: warnings; 2: a part is missing. A double-click on ostrelle.exe\n"
     "         runs doctor on its folder when RDR2.exe is there, else install.\n"},
    {"check",
     Check,
     {{Option::Json, Option::Fix, Option::DryRun}, "file"},
     "check [--json] [--fix [--dry-run]] [FILE]",
     "check    shows what the module will do with FILE (default: Ostrelle.ini here):\n"
     "         enabled or not, the weapon list, and the slips that change what the file\n"
     "         says, names the game does not know among them. Exit status 0: nothing to\n"
     "         warn about; 1: warnings; 2: unreadable.\n"
     "         --fix rewrites FILE where a slip has one clear fix, keeps the original\n"
     "         as FILE.bak (or FILE.bak1, ...), then checks it again; 2 also when\n"
     "         the file could not be written, and it stays as it was.\n"
     "         --dry-run with --fix writes nothing and shows what --fix would change,\n"
     "         as a unified diff; exit status 1: it would change FILE; 0: it would not.\n"},
    {"weapons",
     Weapons,
     {{Option::Json}, "group"},
     "weapons [--json] [GROUP]",
     "weapons  lists the game's weapon names by group (all groups, or GROUP alone),\n"
     "         with the label players see and whether the module helps with each.\n"},
    {"sim",
     Simulate,
     {{Option::Ini}, "scenario file", Operand::Required, HelpTiming::AtOnce},
     "sim SCENARIO [--ini FILE]",
     "sim      replays SCENARIO (see docs/scenario.md) through the module and a\n"
     "         simulated game, on a copy of FILE (default: Ostrelle.ini here), and\n"
     "         prints what the module decided and injected, frame by frame.\n"},
    {"install",
     InstallCommand,
     {{Option::Json, Option::DryRun}, "folder"},
     "install [--json] [--dry-run] [GAME_FOLDER]",
     "install  puts Ostrelle.asi and Ostrelle.ini from the folder ostrelle sits in\n"
     "         into GAME_FOLDER, the one with RDR2.exe (default: where Steam, the\n"
     "         Rockstar Games Launcher or Epic Games installed the game; asked for\n"
     "         by number at a console when there are several), and on\n"
     "         Windows ostrelle.exe too: a file that differs is replaced in one step,\n"
     "         an Ostrelle.ini there is kept. Then runs doctor on it. Exit status:\n"
     "         doctor's; 3: nothing could be installed (no game folder, or several;\n"
     "         no package; the game is running).\n"
     "         --dry-run shows what install would do and changes nothing.\n"},
    {"uninstall",
     UninstallCommand,
     {{Option::Json, Option::DryRun}, "folder"},
     "uninstall [--json] [--dry-run] [GAME_FOLDER]",
     "uninstall removes Ostrelle.asi and its copies from GAME_FOLDER and keeps\n"
     "         Ostrelle.ini. Exit status 0: done; 3: it could not go ahead.\n"},
};

// The usage, made from the table: a command added there shows here.
std::string UsageText() {
    std::string text;
    for (const Command& command : kCommands) {
        // Both prefixes are 16 characters wide, so the synopses after the first line up under it.
        text += text.empty() ? "usage: ostrelle " : "       ostrelle ";
        text += std::string(command.synopsis) + '\n';
    }
    // --version has no entry in the table because Run handles it by name, so its usage line is
    // added by hand.
    text += "       ostrelle --version\n\n";
    text += kCommonOptions;
    text += '\n';
    for (const Command& command : kCommands) {
        text += command.description;
    }
    return text;
}

// Always returns Failure, whatever went wrong; Fail, below, keeps the error's own status.
int Usage(std::ostream& err, const std::string& problem) {
    err << "ostrelle: " << problem << "\n\n" << UsageText();
    return ExitCode(ExitStatus::Failure);
}

// An error that ends the command, said on err.
int Fail(std::ostream& err, const Error& error) {
    err << "ostrelle: " << error.message << '\n';
    return ExitCode(error.status);
}

// Whether --json stands among the options, wherever the arguments went wrong:
// a program that asked for JSON reads its standard output as JSON.
bool AsksForJson(const std::vector<std::string>& args) {
    // The raw arguments are scanned because parsing may have stopped before reaching --json: with
    // "check --bogus --json" the parse fails on --bogus, yet the error still comes as JSON. The
    // scan stops at "--", so a file named --json given after it does not count.
    for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
        if (args[i] == "--json") {
            return true;
        }
    }
    return false;
}

// The usage error of a command. One that takes --json, asked for it, writes
// it as one JSON object on out too, {"error": {...}}, with the usage.
int Usage(const std::vector<std::string>& args, const Syntax& syntax, const Console& console,
          const Error& problem) {
    // Only commands whose syntax takes --json write JSON here; sim does not, so "sim x --json"
    // gets only the text usage.
    if (syntax.options.Has(Option::Json) && AsksForJson(args)) {
        Json error;
        error["command"] = JsonText(args.front());
        error["message"] = JsonText(problem.message);
        error["usage"] = UsageText();
        // The same number this function returns, so a program reading out sees the exit status
        // too.
        error["exitStatus"] = ExitCode(problem.status);
        console.out << FormatJson(Json{{"error", std::move(error)}});
    }
    // The text message and the whole usage go to err in every case; the JSON is extra.
    Usage(console.err, problem.message);
    return ExitCode(problem.status);
}

// The form the command functions use, taking the arguments and syntax from their call.
int Usage(const CommandCall& call, const Console& console, const Error& problem) {
    return Usage(call.args, call.syntax, console, problem);
}

int Help(std::ostream& out) {
    out << UsageText();
    return ExitCode(ExitStatus::AllWell);
}

// A file check cannot read: the error on err, and in JSON on out too when
// asked for.
int Unreadable(const ToolSystem& system, const std::string& file, const CommandArguments& parsed,
               const Error& error) {
    // The message goes to err whether or not JSON was asked for.
    system.console.err << "ostrelle: " << error.message << '\n';
    if (parsed.json) {
        system.console.out << FormatErrorJson(file, error.message);
    }
    return ExitCode(error.status);
}

int Fix(const ToolSystem& system, const std::string& file, const CommandArguments& parsed) {
    const Result<FixOutcome> fixed =
        FixConfiguration(system.files, system.writer, PathFromUtf8(file));
    // A failed Result means the file could not be read at all, and that is reported like a failed
    // check.
    if (!fixed.HasValue()) {
        return Unreadable(system, file, parsed, fixed.Failure());
    }
    const FixOutcome& run = fixed.Value();
    // An outcome can carry an error and still a report; the error goes to err, the output below
    // still goes to out, and the exit status comes from the outcome.
    if (!run.error.empty()) {
        system.console.err << "ostrelle: " << run.error << '\n';
    }
    if (parsed.json) {
        system.console.out << FormatFixJson(file, run);
    } else if (run.HasReport()) {
        system.console.out << FormatFixSummary(run) << FormatReport(run.report);
    }
    return run.ExitStatus();
}

int PreviewFix(const ToolSystem& system, const std::string& file, const CommandArguments& parsed) {
    const Result<DryRun> dryRun = DryRunFix(system.files, PathFromUtf8(file), file);
    if (!dryRun.HasValue()) {
        return Unreadable(system, file, parsed, dryRun.Failure());
    }
    system.console.out << (parsed.json ? FormatDryRunJson(dryRun.Value())
                                       : FormatDryRun(dryRun.Value()));
    return dryRun.Value().ExitStatus();
}

int Check(const CommandCall& call, const ToolSystem& system) {
    const CommandArguments& parsed = call.arguments;
    // ParseArguments knows only which options a command takes, not how they combine, so the rule
    // that --dry-run needs --fix is kept here.
    if (parsed.dryRun && !parsed.fix) {
        return Usage(call, system.console,
                     UsageError("--dry-run shows what --fix would change, so it goes with --fix"));
    }
    // With no FILE the configuration file name is used as a path relative to the current folder.
    const std::string file = parsed.operand.value_or(kConfigurationFile);
    if (parsed.fix) {
        // --fix --dry-run previews, --fix alone writes, and without --fix the file is only
        // checked.
        return parsed.dryRun ? PreviewFix(system, file, parsed) : Fix(system, file, parsed);
    }
    const Result<CheckReport> report = CheckConfiguration(system.files, PathFromUtf8(file));
    if (!report.HasValue()) {
        return Unreadable(system, file, parsed, report.Failure());
    }
    system.console.out << (parsed.json ? FormatReportJson(report.Value())
                                       : FormatReport(report.Value()));
    return report.Value().ExitStatus();
}

int Doctor(const CommandCall& call, const ToolSystem& system) {
    std::ostream& out = system.console.out;
    std::ostream& err = system.console.err;
    const CommandArguments& parsed = call.arguments;
    const bool json = parsed.json;
    // With no operand the folder the program sits in is examined.
    const fs::path folder = parsed.operand ? PathFromUtf8(*parsed.operand) : system.program.folder;
    const DoctorReport report =
        DiagnoseWithLaunchers(system.files, system.settings, folder, OSTRELLE_VERSION);
    // Only in JSON mode is a folder that could not be looked into also said on err; in text mode
    // nothing is written to err here.
    if (json && !report.folderError.empty()) {
        err << "ostrelle: cannot look into " << report.folder << ": " << report.folderError << '\n';
    }
    out << (json ? FormatDoctorJson(report) : FormatDoctor(report));
    return report.ExitStatus();
}

// The group named as the game names it, or all groups when none is named.
Result<std::string> ChooseWeaponGroup(const std::optional<std::string>& named) {
    // An empty string stands for all groups when passed on to FormatWeapons or FormatWeaponsJson.
    if (!named) {
        return std::string();
    }
    if (std::optional<std::string> found = FindWeaponGroup(*named)) {
        return std::move(*found);
    }
    std::string known;
    // Builds the list of known groups for the message: groups A, B and C give "A, B, C".
    for (const std::string& name : WeaponGroups()) {
        known += (known.empty() ? "" : ", ") + name;
    }
    // A usage error, so Weapons answers through Usage, as JSON too when asked for.
    return UsageError("no weapon group " + *named + "; the groups are " + known);
}

int Weapons(const CommandCall& call, const ToolSystem& system) {
    const CommandArguments& parsed = call.arguments;
    const Result<std::string> group = ChooseWeaponGroup(parsed.operand);
    if (!group.HasValue()) {
        return Usage(call, system.console, group.Failure());
    }
    system.console.out << (parsed.json ? FormatWeaponsJson(group.Value())
                                       : FormatWeapons(group.Value()));
    return ExitCode(ExitStatus::AllWell);
}

// The whole of a file the command reads; unreadable is what the error says
// when it cannot be read.
Result<std::string> ReadInput(FileAccess& files, const std::string& name, std::string unreadable) {
    // ReadWhole giving nothing becomes an error with status Failure and the message the caller
    // chose.
    if (std::optional<std::string> bytes = files.ReadWhole(PathFromUtf8(name))) {
        return std::move(*bytes);
    }
    return Error{ExitStatus::Failure, std::move(unreadable)};
}

int Simulate(const CommandCall& call, const ToolSystem& system) {
    std::ostream& out = system.console.out;
    std::ostream& err = system.console.err;
    // value() holds here: sim requires its operand, ParseArguments fails without a non-empty one
    // unless help was asked for, and RunCommand returns help before calling this.
    const std::string& scenarioFile = call.arguments.operand.value();
    const std::string iniFile = call.arguments.ini.value_or(kConfigurationFile);
    // Both files are read before the scenario is parsed, so an unreadable ini fails even when the
    // scenario text is malformed.
    const Result<std::string> text =
        ReadInput(system.files, scenarioFile, "cannot read the scenario " + scenarioFile);
    if (!text.HasValue()) {
        return Fail(err, text.Failure());
    }
    const Result<std::string> ini = ReadInput(
        system.files, iniFile, "cannot read " + iniFile + "; name another file with --ini FILE");
    if (!ini.HasValue()) {
        return Fail(err, ini.Failure());
    }
    const Result<Scenario, ScenarioError> scenario = ParseScenario(text.Value());
    if (!scenario.HasValue()) {
        const ScenarioError& error = scenario.Failure();
        // Written as file:line:column: error: message, so each parse error points at its place in
        // the scenario.
        err << scenarioFile << ':' << error.line << ':' << error.column
            << ": error: " << error.message << '\n';
        return ExitCode(ExitStatus::Failure);
    }
    // The scenario runs on the ini text read above; this function never writes the file back.
    const SimResult result = RunScenario(scenario.Value(), ini.Value());
    // Only the file names are printed, not the paths as given.
    out << "scenario " << PathText(PathFromUtf8(scenarioFile).filename()) << " on a copy of "
        << PathText(PathFromUtf8(iniFile).filename()) << "\n\n"
        << FormatTrace(result);
    return ExitCode(ExitStatus::AllWell);
}

// install and uninstall: the package is the folder of the program's own
// file; on Windows the program goes along. Asked, a person chooses among
// several games found; JSON output is for programs, which are never asked.
int InstallOrUninstall(const CommandCall& call, const ToolSystem& system, InstallKind kind) {
    std::ostream& out = system.console.out;
    std::ostream& err = system.console.err;
    const CommandArguments& parsed = call.arguments;
    const InstallContext context = InstallContextOf(system);
    const InstallMode mode = parsed.dryRun ? InstallMode::DryRun : InstallMode::Change;
    // args.front() is the command name, install or uninstall, as the user typed it.
    FolderChoice choice = ChooseGameFolder(parsed.operand, call.args.front().c_str(), context.files,
                                           context.settings);
    // The user is asked only when no folder was chosen, more than one was found, the console is
    // interactive, and the output is not JSON.
    if (!choice.folder.HasValue() && choice.found.size() > 1 &&
        system.console.interactive == Interactive::Yes && !parsed.json) {
        choice = AskWhichFolder(choice, system.console.in, out);
    }
    if (!choice.folder.HasValue()) {
        err << "ostrelle: " << choice.folder.Failure().message << '\n';
        if (parsed.json) {
            // Even with no folder chosen, JSON output still gets an install report, built by
            // NotChosen.
            out << FormatInstallJson(NotChosen(choice, kind, mode));
        }
        return ExitCode(choice.folder.Failure().status);
    }
    // The chosen folder, the kind and the mode go to InstallInto, which does the install or
    // uninstall, or only plans it when mode is DryRun.
    const InstallReport run = InstallInto(context, choice, kind, mode);
    if (!run.error.empty()) {
        err << "ostrelle: " << run.error << '\n';
    }
    out << (parsed.json ? FormatInstallJson(run) : FormatInstall(run));
    return run.ExitStatus();
}

int InstallCommand(const CommandCall& call, const ToolSystem& system) {
    return InstallOrUninstall(call, system, InstallKind::Install);
}

int UninstallCommand(const CommandCall& call, const ToolSystem& system) {
    return InstallOrUninstall(call, system, InstallKind::Uninstall);
}

// Every command reads its arguments the same way, and gives help for -h or
// --help instead of running.
int RunCommand(const Command& command, const std::vector<std::string>& args,
               const ToolSystem& system) {
    // A parse failure goes through the Usage form that can also write JSON, since the raw
    // arguments are checked for --json there.
    const Result<CommandArguments> arguments = ParseArguments(args, command.syntax);
    if (!arguments.HasValue()) {
        return Usage(args, command.syntax, system.console, arguments.Failure());
    }
    // Help is checked only after a successful parse: with AfterAll a wrong argument anywhere gives
    // a usage error rather than help, while with AtOnce the parse returns as soon as it reads -h
    // or --help.
    if (arguments.Value().help) {
        return Help(system.console.out);
    }
    // The CommandCall is a temporary made of references, valid for the length of this call.
    return command.run({args, command.syntax, arguments.Value()}, system);
}

int Run(const std::vector<std::string>& args, const ToolSystem& system) {
    std::ostream& out = system.console.out;
    std::ostream& err = system.console.err;
    if (args.empty()) {
        return Usage(err, "no command");
    }
    const std::string& name = args[0];
    // The table is searched first, so a command name always wins; help and version are tried only
    // when no command matched.
    for (const Command& command : kCommands) {
        if (name == command.name) {
            return RunCommand(command, args, system);
        }
    }
    // help, -h and --help are taken only as the first argument here; after a command they are read
    // by ParseArguments.
    if (IsHelp(name) || name == "help") {
        return Help(out);
    }
    if (name == "--version" || name == "-V") {
        out << "ostrelle " << OSTRELLE_VERSION << '\n';
        return ExitCode(ExitStatus::AllWell);
    }
    return Usage(err, "unknown command " + name);
}

}  // namespace

// The files, the writer and the settings come straight from the system, and the package folder,
// the files meant for the game folder and the version come from the program.
InstallContext InstallContextOf(const ToolSystem& system) {
    return {system.files,
            system.writer,
            system.settings,
            {system.program.package, system.program.forGameFolder, OSTRELLE_VERSION}};
}

// Whatever goes wrong ends in a message and status 2, never in an abort.
int RunCli(const std::vector<std::string>& args, const ToolSystem& system) {
    // Any exception out of a command ends here with a message on err and status Failure, rather
    // than escaping the program.
    try {
        return Run(args, system);
    } catch (const std::exception& error) {
        system.console.err << "ostrelle: " << error.what() << '\n';
    } catch (...) {
        system.console.err << "ostrelle: an unexpected error\n";
    }
    return ExitCode(ExitStatus::Failure);
}

}  // namespace ostrelle::tool

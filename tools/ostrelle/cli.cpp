/*
 * Parses the ostrelle command line and hands it to check, sim, help or version. check runs the
 * configuration check, or with --fix the rewrite-and-recheck path, and prints text or JSON. sim
 * reads a scenario and an ini file and prints the simulated trace. Every failure ends as a message
 * on err and status 2, either through the catches of each command or through the catch-all in
 * RunCli.
 */
#include "cli.h"

#include <filesystem>
#include <optional>

#include "check.h"
#include "fix_file.h"
#include "read_file.h"
#include "scenario.h"
#include "simulation.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// Usage, read and unexpected errors share status 2, the same status the usage text gives for an
// unreadable file. Status 1 is left for warnings.
constexpr int kUsageError = 2;
constexpr int kReadError = 2;
constexpr int kUnexpectedError = 2;
constexpr char kDefaultIni[] = "Ostrelle.ini";

constexpr char kUsage[] =
    "usage: ostrelle check [--json] [--fix] [FILE]\n"
    "       ostrelle sim SCENARIO [--ini FILE]\n"
    "\n"
    "check  shows what the module will do with FILE (default: Ostrelle.ini here):\n"
    "       enabled or not, the weapon list, and the slips that change what the file\n"
    "       says. Exit status 0: nothing to warn about; 1: warnings; 2: unreadable.\n"
    "       --fix rewrites FILE where a slip has one clear fix, keeps the original\n"
    "       as FILE.bak (or FILE.bak1, ...), then checks it again; 2 also when\n"
    "       the file could not be written, and it stays as it was.\n"
    "sim    replays SCENARIO (see docs/scenario.md) through the module and a\n"
    "       simulated game, on a copy of FILE (default: Ostrelle.ini here), and\n"
    "       prints what the module decided and injected, frame by frame.\n";

int Usage(std::ostream& err, const std::string& problem) {
    err << "ostrelle: " << problem << "\n\n" << kUsage;
    return kUsageError;
}

int Fix(const std::string& file, bool json, std::ostream& out, std::ostream& err) {
    const FixRun run = FixConfiguration(file);
    // The error goes to err even in JSON mode. JSON output is written either way, but the text
    // summary and report appear only when the fix run had no error.
    if (!run.error.empty()) {
        err << "ostrelle: " << run.error << '\n';
    }
    if (json) {
        out << FormatFixJson(file, run);
    } else if (run.error.empty()) {
        out << FormatFixSummary(run) << FormatReport(run.report);
    }
    return run.ExitStatus();
}

int Check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool json = false;
    bool fix = false;
    std::vector<std::string> files;
    // Index 0 is the command itself. Options and the file may come in any order, and a repeated
    // option does no harm, but any other word starting with -- is a usage error.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
        } else if (args[i] == "--fix") {
            fix = true;
        } else if (args[i].starts_with("--")) {
            return Usage(err, "check has no option " + args[i]);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() > 1) {
        return Usage(err, "check takes one file");
    }
    // Without a file argument, Ostrelle.ini is looked for relative to the current directory.
    const std::string file = files.empty() ? kDefaultIni : files[0];
    try {
        if (fix) {
            return Fix(file, json, out, err);
        }
        const CheckReport report = CheckConfiguration(file);
        out << (json ? FormatReportJson(report) : FormatReport(report));
        return report.ExitStatus();
    } catch (const CheckError& error) {
        err << "ostrelle: " << error.what() << '\n';
        // With --json, an error object is also written to out, besides the message on err.
        if (json) {
            out << FormatErrorJson(file, error.what());
        }
        return kReadError;
    }
}

int Simulate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string scenarioFile;
    std::string iniFile = kDefaultIni;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--ini") {
            // --ini takes the next argument as its file, so --ini as the last word is a usage
            // error.
            if (++i == args.size()) {
                return Usage(err, "--ini needs a file name");
            }
            iniFile = args[i];
        } else if (args[i].starts_with("--") || !scenarioFile.empty()) {
            return Usage(err, "unexpected argument " + args[i]);
        } else {
            scenarioFile = args[i];
        }
    }
    if (scenarioFile.empty()) {
        return Usage(err, "sim needs a scenario file");
    }
    const std::optional<std::string> text = ReadWholeFile(scenarioFile);
    if (!text) {
        err << "ostrelle: cannot read the scenario " << scenarioFile << '\n';
        return kReadError;
    }
    const std::optional<std::string> ini = ReadWholeFile(iniFile);
    if (!ini) {
        err << "ostrelle: cannot read " << iniFile << "; name another file with --ini FILE\n";
        return kReadError;
    }
    try {
        const Scenario scenario = ParseScenario(*text);
        const SimResult result = RunScenario(scenario, *ini);
        out << "scenario " << fs::path(scenarioFile).filename().string() << " on a copy of "
            << fs::path(iniFile).filename().string() << "\n\n"
            << FormatTrace(result);
        return 0;
    } catch (const ScenarioError& error) {
        err << scenarioFile << ':' << error.line() << ':' << error.column()
            << ": error: " << error.what() << '\n';
        return kReadError;
    } catch (const std::exception& error) {
        err << "ostrelle: " << error.what() << '\n';
        return kReadError;
    }
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        return Usage(err, "no command");
    }
    const std::string& command = args[0];
    if (command == "check") {
        return Check(args, out, err);
    }
    if (command == "sim") {
        return Simulate(args, out, err);
    }
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return 0;
    }
    if (command == "--version") {
        out << "ostrelle " << OSTRELLE_VERSION << '\n';
        return 0;
    }
    return Usage(err, "unknown command " + command);
}

}  // namespace

// Whatever goes wrong ends in a message and status 2, never in an abort.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        return Run(args, out, err);
    } catch (const std::exception& error) {
        err << "ostrelle: " << error.what() << '\n';
    } catch (...) {
        err << "ostrelle: an unexpected error\n";
    }
    return kUnexpectedError;
}

}  // namespace ostrelle::tool

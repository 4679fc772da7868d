#include "ostrelle/cli/start.h"

#include <optional>
#include <string>
#include <string_view>

#include "ostrelle/cli/cli.h"
#include "ostrelle/common/exit_status.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/discovery/game_discovery.h"

namespace ostrelle::tool {
namespace {

// The player's yes to the install: Enter alone, or y or yes. Anything else,
// a blank among it, was typed to say something else, as "n" or "q" are; a
// line end of CR LF counts as one.
bool SaysYes(std::string_view line) {
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return line.empty() || EqualsIgnoringCase(line, "y") || EqualsIgnoringCase(line, "yes");
}

// The line typed after the prompt, or nothing when the input ended.
std::optional<std::string> AskLine(std::ostream& out, std::istream& in, const char* prompt) {
    out << prompt << std::flush;
    std::string line;
    if (!std::getline(in, line)) {
        return std::nullopt;
    }
    return line;
}

// End of input ends the wait as well, so that nothing hangs without a
// keyboard behind the console.
void WaitForEnter(std::ostream& out, std::istream& in, const char* prompt) {
    AskLine(out, in, prompt);
}

int DoctorThenWait(const ToolSystem& system) {
    system.console.out
        << "ostrelle checks the folder it sits in. From a command prompt, ostrelle --help\n"
           "shows what else it can do.\n\n";
    return RunCli({"doctor", "--", PathText(system.program.folder)}, system);
}

// The unpacked release, double-clicked: find the game, say where the files
// go, and go ahead only on the player's Enter.
int InstallThenWait(const ToolSystem& system) {
    std::ostream& out = system.console.out;
    std::ostream& err = system.console.err;
    std::istream& in = system.console.in;
    const InstallContext context = InstallContextOf(system);
    out << "ostrelle installs Ostrelle into the game. From a command prompt, ostrelle\n"
           "--help shows what else it can do.\n\n";
    FolderChoice choice =
        ChooseGameFolder(std::nullopt, "install", context.files, context.settings);
    if (!choice.folder.HasValue() && choice.found.size() > 1) {
        choice = AskWhichFolder(choice, in, out);
    }
    if (!choice.folder.HasValue()) {
        err << "ostrelle: " << choice.folder.Failure().message << '\n';
        return ExitCode(choice.folder.Failure().status);
    }
    // What would stop the install, as an incomplete release, is said before
    // the player is asked.
    if (const InstallReport plan =
            InstallInto(context, choice, InstallKind::Install, InstallMode::DryRun);
        !plan.error.empty()) {
        err << "ostrelle: " << plan.error << '\n';
        return ExitCode(ExitStatus::CannotGoAhead);
    }
    out << "Ostrelle goes into the game folder\n  "
        << PrintableWhole(PathText(choice.folder.Value())) << "\n(found by "
        << choice.found.front().where << ").\n\n";
    const std::optional<std::string> answer = AskLine(
        out, in, "Press Enter to install, or type n and Enter, or close this window, to stop. ");
    if (!answer || !SaysYes(*answer)) {
        out << "\nnothing was installed\n";
        return ExitCode(ExitStatus::CannotGoAhead);
    }
    out << '\n';
    const InstallReport run =
        InstallInto(context, choice, InstallKind::Install, InstallMode::Change);
    if (!run.error.empty()) {
        err << "ostrelle: " << run.error << '\n';
    }
    out << FormatInstall(run);
    return run.ExitStatus();
}

}  // namespace

StartAction ChooseStart(std::size_t arguments, std::size_t consoleProcesses, ProgramIn place) {
    if (arguments > 0 || consoleProcesses != 1) {
        return StartAction::RunCommand;
    }
    return place == ProgramIn::GameFolder ? StartAction::DoctorThenWait
                                          : StartAction::InstallThenWait;
}

int RunProgram(const std::vector<std::string>& args, std::size_t consoleProcesses,
               const ToolSystem& system) {
    const bool alone = args.empty() && consoleProcesses == 1;
    const ProgramIn place = alone && HoldsGame(system.files, system.program.folder)
                                ? ProgramIn::GameFolder
                                : ProgramIn::Elsewhere;
    int status = 0;
    switch (ChooseStart(args.size(), consoleProcesses, place)) {
        case StartAction::RunCommand:
            return RunCli(args, system);
        case StartAction::DoctorThenWait:
            status = DoctorThenWait(system);
            break;
        case StartAction::InstallThenWait:
            try {
                status = InstallThenWait(system);
            } catch (const std::exception& error) {
                system.console.err << "ostrelle: " << error.what() << '\n';
                status = ExitCode(ExitStatus::Failure);
            }
            break;
    }
    system.console.out << '\n';
    WaitForEnter(system.console.out, system.console.in, "Press Enter to close this window.");
    return status;
}

}  // namespace ostrelle::tool

#include "ostrelle/cli/start.h"

#include <optional>
#include <string>
#include <string_view>

#include "ostrelle/cli/cli.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/discovery/game_discovery.h"
#include "ostrelle/platform/program.h"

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

int DoctorThenWait(const StartContext& context, std::ostream& out, std::ostream& err) {
    out << "ostrelle checks the folder it sits in. From a command prompt, ostrelle --help\n"
           "shows what else it can do.\n\n";
    return RunCli({"doctor", "--", PathText(context.programFolder)}, out, err);
}

// The unpacked release, double-clicked: find the game, say where the files
// go, and go ahead only on the player's Enter.
int InstallThenWait(const StartContext& context, std::ostream& out, std::ostream& err,
                    std::istream& in) {
    out << "ostrelle installs Ostrelle into the game. From a command prompt, ostrelle\n"
           "--help shows what else it can do.\n\n";
    FolderChoice choice =
        ChooseGameFolder(std::nullopt, "install", context.install.files, context.install.places);
    if (!choice.folder && choice.found.size() > 1) {
        choice = AskWhichFolder(choice, in, out);
    }
    if (!choice.folder) {
        err << "ostrelle: " << choice.reason << '\n';
        return kCannotGoAhead;
    }
    // What would stop the install, as an incomplete release, is said before
    // the player is asked.
    if (const InstallReport plan =
            InstallInto(context.install, choice, InstallKind::Install, InstallMode::DryRun);
        !plan.error.empty()) {
        err << "ostrelle: " << plan.error << '\n';
        return kCannotGoAhead;
    }
    out << "Ostrelle goes into the game folder\n  " << PrintableWhole(PathText(*choice.folder))
        << "\n(found by " << choice.found.front().where << ").\n\n";
    const std::optional<std::string> answer = AskLine(
        out, in, "Press Enter to install, or type n and Enter, or close this window, to stop. ");
    if (!answer || !SaysYes(*answer)) {
        out << "\nnothing was installed\n";
        return kCannotGoAhead;
    }
    out << '\n';
    const InstallReport run =
        InstallInto(context.install, choice, InstallKind::Install, InstallMode::Change);
    if (!run.error.empty()) {
        err << "ostrelle: " << run.error << '\n';
    }
    out << FormatInstall(run);
    return run.ExitStatus();
}

}  // namespace

StartAction ChooseStart(bool hasArguments, std::size_t consoleProcesses, bool inGameFolder) {
    if (hasArguments || consoleProcesses != 1) {
        return StartAction::RunCommand;
    }
    return inGameFolder ? StartAction::DoctorThenWait : StartAction::InstallThenWait;
}

int RunProgram(const std::vector<std::string>& args, std::size_t consoleProcesses, bool interactive,
               std::ostream& out, std::ostream& err, std::istream& in) {
    return RunProgram(args, consoleProcesses, interactive,
                      {ProgramFolder(), SystemInstallContext()}, out, err, in);
}

int RunProgram(const std::vector<std::string>& args, std::size_t consoleProcesses, bool interactive,
               const StartContext& context, std::ostream& out, std::ostream& err,
               std::istream& in) {
    const bool alone = args.empty() && consoleProcesses == 1;
    const bool inGameFolder = alone && HoldsGame(context.install.files, context.programFolder);
    int status = 0;
    switch (ChooseStart(!args.empty(), consoleProcesses, inGameFolder)) {
        case StartAction::RunCommand:
            return RunCli(args, out, err, interactive ? &in : nullptr);
        case StartAction::DoctorThenWait:
            status = DoctorThenWait(context, out, err);
            break;
        case StartAction::InstallThenWait:
            try {
                status = InstallThenWait(context, out, err, in);
            } catch (const std::exception& error) {
                err << "ostrelle: " << error.what() << '\n';
                status = 2;
            }
            break;
    }
    out << '\n';
    WaitForEnter(out, in, "Press Enter to close this window.");
    return status;
}

}  // namespace ostrelle::tool

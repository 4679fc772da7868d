#include "ostrelle/cli/start.h"

#include "ostrelle/cli/cli.h"

namespace ostrelle::tool {

StartAction ChooseStart(bool hasArguments, std::size_t consoleProcesses) {
    return !hasArguments && consoleProcesses == 1 ? StartAction::DoctorThenWait
                                                  : StartAction::RunCommand;
}

int RunProgram(const std::vector<std::string>& args, std::size_t consoleProcesses,
               std::ostream& out, std::ostream& err, std::istream& in) {
    if (ChooseStart(!args.empty(), consoleProcesses) == StartAction::RunCommand) {
        return RunCli(args, out, err);
    }
    out << "ostrelle checks the folder it sits in. From a command prompt, ostrelle --help\n"
           "shows what else it can do.\n\n";
    const int status = RunCli({"doctor"}, out, err);
    out << "\nPress Enter to close this window." << std::flush;
    // End of input ends the wait as well, so that nothing hangs without a
    // keyboard behind the console.
    std::string line;
    std::getline(in, line);
    return status;
}

}  // namespace ostrelle::tool

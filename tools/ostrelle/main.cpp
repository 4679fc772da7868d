// ostrelle: checks a game folder and an Ostrelle.ini, and replays scenarios
// through the module.
#include <iostream>

#include "ostrelle/cli/start.h"
#include "ostrelle/cli/tool_system.h"
#include "ostrelle/platform/console.h"
#include "ostrelle/platform/program.h"

int main(int argc, char** argv) {
    namespace tool = ostrelle::tool;
    const tool::ConsoleOutput console;
    const tool::Interactive interactive =
        tool::InteractiveConsole() ? tool::Interactive::Yes : tool::Interactive::No;
    return tool::RunProgram(tool::ProgramArguments(argc, argv), tool::ConsoleProcessCount(),
                            tool::OperatingSystem({std::cout, std::cerr, std::cin, interactive}));
}

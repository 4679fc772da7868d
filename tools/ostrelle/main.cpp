// ostrelle: checks a game folder and an Ostrelle.ini, and replays scenarios
// through the module.
#include <iostream>

#include "ostrelle/cli/start.h"
#include "ostrelle/platform/console.h"
#include "ostrelle/platform/program.h"

int main(int argc, char** argv) {
    const ostrelle::tool::ConsoleOutput console;
    return ostrelle::tool::RunProgram(
        ostrelle::tool::ProgramArguments(argc, argv), ostrelle::tool::ConsoleProcessCount(),
        ostrelle::tool::InteractiveConsole(), std::cout, std::cerr, std::cin);
}

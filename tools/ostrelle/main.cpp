// ostrelle: checks a game folder and an Ostrelle.ini, and replays scenarios
// through the module.
#include <iostream>
#include <string>
#include <vector>

#include "console.h"
#include "start.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return ostrelle::tool::RunProgram(args, ostrelle::tool::ConsoleProcessCount(), std::cout,
                                      std::cerr, std::cin);
}

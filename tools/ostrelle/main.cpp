// ostrelle: checks an Ostrelle.ini and replays scenarios through the module.
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return ostrelle::tool::RunCli(args, std::cout, std::cerr);
}

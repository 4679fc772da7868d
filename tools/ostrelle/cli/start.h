// What the program does as it starts: a command from its arguments, or, when
// a player double-clicks it, doctor in the game folder, or install anywhere
// else, in a window that stays open until Enter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ostrelle/cli/tool_system.h"

namespace ostrelle::tool {

enum class StartAction : std::uint8_t {
    RunCommand,       // the arguments say what to do; none gives the usage
    DoctorThenWait,   // started on its own in the game folder, as by a double-click
    InstallThenWait,  // started on its own elsewhere: where the release was unpacked
};

// Where the program's file sits.
enum class ProgramIn : std::uint8_t { GameFolder, Elsewhere };

// A process alone on its console with no arguments was started from
// Explorer: its window would close before anyone could read the usage.
StartAction ChooseStart(std::size_t arguments, std::size_t consoleProcesses, ProgramIn place);

// Runs the program; returns its exit status. Nothing it meets ends in an
// exception: an unexpected one is reported on the console's err with status 2.
int RunProgram(const std::vector<std::string>& args, std::size_t consoleProcesses,
               const ToolSystem& system);

}  // namespace ostrelle::tool

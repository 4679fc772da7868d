// What the program does as it starts: a command from its arguments, or, when
// a player double-clicks it, `doctor` on its own folder in a window that
// stays open until Enter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace ostrelle::tool {

enum class StartAction : std::uint8_t {
    RunCommand,      // the arguments say what to do; none gives the usage
    DoctorThenWait,  // started on its own, as by a double-click
};

// A process alone on its console with no arguments was started from
// Explorer: its window would close before anyone could read the usage.
StartAction ChooseStart(bool hasArguments, std::size_t consoleProcesses);

// Runs the program; returns its exit status. Nothing it meets ends in an
// exception: an unexpected one is reported on err with status 2.
int RunProgram(const std::vector<std::string>& args, std::size_t consoleProcesses,
               std::ostream& out, std::ostream& err, std::istream& in);

}  // namespace ostrelle::tool

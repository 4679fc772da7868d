/*
 * Builds the ToolSystem that main hands to every command from the platform's file access, writer,
 * settings, the given console and the program's folders.
 */
#include "ostrelle/cli/tool_system.h"

#include "ostrelle/platform/program.h"

namespace ostrelle::tool {

ToolSystem OperatingSystem(const Console& console) {
    return {SystemFileAccess(),
            SystemFileWriter(),
            OperatingSystemSettings(),
            console,
            {ProgramFolder(), ProgramFileFolder(), ProgramForGameFolder()}};
}

}  // namespace ostrelle::tool

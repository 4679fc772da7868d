// What the players' window was started to do. A player starts it with no
// arguments, or with a game folder (dropped on it, or named by a launcher's
// tool); the window starts itself again, elevated, with one action and the
// folder, when only an administrator may change the folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ostrelle/common/result.h"
#include "ostrelle/install/install_report.h"

namespace ostrelle::tool {

enum class SetupMode : std::uint8_t {
    Window,  // the window, on the folder when one is named
    Action,  // the action alone on the folder, no window: its exit status says how it went
};

struct SetupStart {
    SetupMode mode = SetupMode::Window;
    InstallKind action = InstallKind::Install;
    std::optional<std::filesystem::path> folder;
};

inline constexpr char kInstallArgument[] = "--install";
inline constexpr char kUninstallArgument[] = "--uninstall";

// args: after the program's name, as UTF-8.
Result<SetupStart> ParseSetupArguments(const std::vector<std::string>& args);

// The arguments that start the action alone on the folder, as
// ParseSetupArguments reads them.
std::vector<std::string> ActionArguments(InstallKind action, const std::filesystem::path& folder);

// The arguments as one Windows command line, each quoted so that the split
// every program's start makes of it gives them back as they are, backslashes
// and quotes included.
std::string CommandLineOf(const std::vector<std::string>& args);

}  // namespace ostrelle::tool

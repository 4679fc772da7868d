#include "ostrelle/setup/setup_arguments.h"

#include "ostrelle/common/exit_status.h"
#include "ostrelle/common/paths.h"

namespace ostrelle::tool {
namespace {

constexpr char kUsage[] =
    "Ostrelle Setup takes no arguments, or a game folder to open on; "
    "--install or --uninstall with a game folder does that alone";

}  // namespace

Result<SetupStart> ParseSetupArguments(const std::vector<std::string>& args) {
    SetupStart start;
    if (args.empty()) {
        return start;
    }
    if (args.size() == 1 && !args[0].starts_with("--")) {
        start.folder = PathFromUtf8(args[0]);
        return start;
    }
    if (args.size() == 2 && (args[0] == kInstallArgument || args[0] == kUninstallArgument)) {
        start.mode = SetupMode::Action;
        start.action =
            args[0] == kInstallArgument ? InstallKind::Install : InstallKind::Uninstall;
        start.folder = PathFromUtf8(args[1]);
        return start;
    }
    return Error{ExitStatus::Failure, kUsage};
}

std::vector<std::string> ActionArguments(InstallKind action, const std::filesystem::path& folder) {
    return {action == InstallKind::Install ? kInstallArgument : kUninstallArgument,
            PathText(folder)};
}

}  // namespace ostrelle::tool

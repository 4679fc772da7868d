/*
 * Turns the setup program's arguments into a SetupStart and back again. ParseSetupArguments
 * accepts nothing, one folder, or an action flag followed by a folder. ActionArguments builds that
 * last form, and CommandLineOf quotes it into one line so the program can start itself again.
 */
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
    // A lone argument starting with "--" falls through to the usage error, so a flag is never
    // taken for a folder.
    if (args.size() == 1 && !args[0].starts_with("--")) {
        start.folder = PathFromUtf8(args[0]);
        return start;
    }
    if (args.size() == 2 && (args[0] == kInstallArgument || args[0] == kUninstallArgument)) {
        start.mode = SetupMode::Action;
        start.action = args[0] == kInstallArgument ? InstallKind::Install : InstallKind::Uninstall;
        start.folder = PathFromUtf8(args[1]);
        return start;
    }
    return Error{ExitStatus::Failure, kUsage};
}

std::vector<std::string> ActionArguments(InstallKind action, const std::filesystem::path& folder) {
    return {action == InstallKind::Install ? kInstallArgument : kUninstallArgument,
            PathText(folder)};
}

std::string CommandLineOf(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        // Every argument is quoted, even one without spaces, so an empty argument still comes back
        // as "".
        line += line.empty() ? "\"" : " \"";
        std::size_t backslashes = 0;
        for (const char letter : arg) {
            if (letter == '\\') {
                ++backslashes;
                continue;
            }
            // Backslashes before a quote are halved by the split, and the
            // quote itself needs one more.
            const std::size_t times = letter == '"' ? 2 * backslashes + 1 : backslashes;
            // Example: for the argument a\"b, the one backslash before the quote becomes 2*1+1 = 3
            // backslashes and then the quote, giving a\\\"b inside the quotes.
            line.append(times, '\\');
            line += letter;
            backslashes = 0;
        }
        // Before the closing quote, too, they are halved.
        line.append(2 * backslashes, '\\');
        line += '"';
    }
    return line;
}

}  // namespace ostrelle::tool

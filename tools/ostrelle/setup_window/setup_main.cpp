// Ostrelle Setup: the players' window. With --install or --uninstall and a
// folder it does that alone, with no window: the window starts it so, as an
// administrator, for a folder only an administrator may change.
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ostrelle/common/exit_status.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/file_writer.h"
#include "ostrelle/platform/program.h"
#include "ostrelle/platform/system_settings.h"
#include "ostrelle/platform/wide_text_win32.h"
#include "ostrelle/setup/setup_arguments.h"
#include "ostrelle/setup/setup_session.h"
#include "ostrelle/setup_window/control_ids.h"
#include "ostrelle/setup_window/setup_window_win32.h"
#include "ostrelle/setup_window/window_api_win32.h"

namespace {

namespace fs = std::filesystem;
namespace tool = ostrelle::tool;

// The package is the folder this program was unpacked into; the command
// line that goes into the game folder with it is the ostrelle.exe beside it.
tool::SetupContext SystemContext() {
    tool::FileAccess& files = tool::SystemFileAccess();
    const fs::path package = tool::ProgramFileFolder();
    std::optional<fs::path> commandLine = package / "ostrelle.exe";
    if (files.Kind(*commandLine).kind != tool::FileKind::File) {
        commandLine.reset();
    }
    return {{files,
             tool::SystemFileWriter(),
             tool::OperatingSystemSettings(),
             {package, commandLine, OSTRELLE_VERSION}},
            OSTRELLE_VERSION};
}

int Run(const std::vector<std::string>& args) {
    const tool::Result<tool::SetupStart> start = tool::ParseSetupArguments(args);
    const tool::SetupContext context = SystemContext();
    if (start.HasValue() && start.Value().mode == tool::SetupMode::Action) {
        const tool::ActionDone done =
            tool::RunAction(context, *start.Value().folder, start.Value().action);
        return tool::ExitCode(done.report.error.empty() ? tool::ExitStatus::AllWell
                                                        : tool::ExitStatus::CannotGoAhead);
    }
    if (!tool::setup_window::LoadWindowApi()) {
        return tool::ExitCode(tool::ExitStatus::Failure);
    }
    if (!start.HasValue()) {
        const std::wstring message = tool::WideFromUtf8(start.Failure().message);
        tool::setup_window::Api().MessageBoxW(nullptr, message.c_str(),
                                              tool::setup_window::kWindowTitle, MB_ICONERROR);
        return tool::ExitCode(start.Failure().status);
    }
    return tool::setup_window::RunSetupWindow(context, tool::ProgramFileFolder(),
                                              start.Value().folder);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(tool::ProgramArguments(argc, argv));
    } catch (...) {
        // No console to say it on; the status tells a program that started it.
        return tool::ExitCode(tool::ExitStatus::Failure);
    }
}

// The players' window: a thin layer that shows the setup model's state in
// standard controls and turns the controls' events into its commands.
#pragma once

#include <filesystem>
#include <optional>

#include "ostrelle/setup/setup_session.h"

namespace ostrelle::tool::setup_window {

// Shows the window until the player closes it; returns the exit status.
// ownFolder: the program's folder, which is the game folder when the player
// put it there; folder: the one named at the start, if any.
int RunSetupWindow(const SetupContext& context, const std::filesystem::path& ownFolder,
                   const std::optional<std::filesystem::path>& folder);

}  // namespace ostrelle::tool::setup_window

// What the window asks of Windows beyond its own controls: the folder picker,
// the clipboard, and starting itself again as an administrator.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ostrelle::tool::setup_window {

// The system's folder picker; nothing when the player cancels it.
std::optional<std::filesystem::path> PickFolder(HWND owner, const std::filesystem::path& start);

// Puts text on the clipboard; false when another program holds it.
bool CopyToClipboard(HWND owner, const std::wstring& text);

// The process started, or why none was.
struct Elevated {
    HANDLE process = nullptr;
    std::string error;  // empty when started
};

// Starts this program again with args, elevated: Windows asks the player for
// an administrator's consent first.
Elevated StartElevated(HWND owner, const std::vector<std::string>& args);

// Waits for the elevated process to end, closes it, and gives its exit
// status.
DWORD WaitForExit(HANDLE process);

}  // namespace ostrelle::tool::setup_window

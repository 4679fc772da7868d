// Long work (finding the game, the doctor's look, an install) runs on a
// thread of its own, so that the window answers meanwhile; what it found is
// then shown on the window's thread.
#pragma once

#include <windows.h>

#include <functional>

namespace ostrelle::tool::setup_window {

// The message that carries a finished job's Finish to the window.
inline constexpr UINT kJobDone = WM_APP + 1;

// Runs on the window's thread with what the work found.
using Finish = std::function<void()>;
// Runs on its own thread and returns what to do with its result.
using Work = std::function<Finish()>;

// Starts work on a new thread; when it ends, posts kJobDone to window with a
// Finish* in lParam, which the window runs and deletes (RunFinished). False
// when no thread could be started.
bool StartWork(HWND window, Work work);

// For kJobDone: runs the Finish the message carries, and frees it.
void RunFinished(LPARAM message);

}  // namespace ostrelle::tool::setup_window

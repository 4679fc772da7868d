// A driver for scripts that run the players' window themselves, as the
// screenshot test does, under the same wine:
//   window_driver ready   waits until a window shows its first state, has it
//                         drawn, and prints where it is on the screen,
//                         "window X Y W H", and the screen's size, "screen W H"
//   window_driver close   closes every window, as its close box does
// The exit status is 0 when that came about, 1 when not in time, 2 for a
// wrong command line.
#include <cstdio>
#include <string_view>

#include "tools/ostrelle/setup_window/window_driver_win32.h"

namespace {

using window_testing::FindSetupWindow;

int WaitReady() {
    const ULONGLONG started = GetTickCount64();
    const bool ready = window_testing::WaitUntil([] {
        const HWND window = FindSetupWindow(0);
        return window != nullptr && window_testing::ShowsAState(window);
    });
    if (!ready) {
        std::fprintf(stderr, "window_driver: no window in its first state after %llu ms\n",
                     window_testing::kStateWait);
        return 1;
    }
    const ULONGLONG waited = GetTickCount64() - started;
    const HWND window = FindSetupWindow(0);
    // Painted in full before anyone takes a picture: the last controls filled
    // may not have drawn yet.
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    Sleep(300);
    RECT rect{};
    GetWindowRect(window, &rect);
    std::printf("first state seen after %llu ms\nwindow %ld %ld %ld %ld\nscreen %d %d\n", waited,
                rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return 0;
}

int CloseAll() {
    const bool closed = window_testing::WaitUntil(
        [] {
            const HWND window = FindSetupWindow(0);
            if (window != nullptr) {
                PostMessageW(window, WM_CLOSE, 0, 0);
                Sleep(100);
            }
            return window == nullptr;
        },
        window_testing::kCloseWait);
    if (!closed) {
        std::fprintf(stderr, "window_driver: a window is still open\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The window's place in the screen's pixels, whatever the DPI.
    SetProcessDPIAware();
    const std::string_view command = argc == 2 ? argv[1] : "";
    if (command == "ready") {
        return WaitReady();
    }
    if (command == "close") {
        return CloseAll();
    }
    std::fprintf(stderr, "usage: window_driver ready|close\n");
    return 2;
}

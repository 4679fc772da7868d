/*
 * Fills one WindowApi with function pointers by looking up each function by name in its library
 * through SystemFunction, and hands it out read-only. LoadWindowApi must run, and succeed, before
 * any caller uses Api(): until then every pointer is null, and after a failure only the ones
 * looked up before the missing one are set. The lookups go in a fixed order, user32 first and then
 * gdi32, comctl32, shell32 and ole32, and they stop at the first function not found.
 */
#include "ostrelle/setup_window/window_api_win32.h"

#include "ostrelle/platform/system_library_win32.h"

namespace ostrelle::tool::setup_window {
namespace {

// At namespace scope, so it is zero-initialized and each pointer stays null until Find sets it.
WindowApi api;

// Sets function to the library's function of that name; false when there is
// none.
template <typename Function>
bool Find(Function*& function, const wchar_t* library, const char* name) {
    // A function that is not found leaves its field null, the same value that fields skipped by a
    // later && chain keep.
    function = SystemFunction<Function>(library, name);
    return function != nullptr;
}

bool FindUser32() {
    const wchar_t* user32 = L"user32.dll";
    // The && chain stops at the first name not found and returns false, so the fields listed after
    // it are never tried and stay null.
    return Find(api.AdjustWindowRectExForDpi, user32, "AdjustWindowRectExForDpi") &&
           Find(api.CloseClipboard, user32, "CloseClipboard") &&
           Find(api.CreateWindowExW, user32, "CreateWindowExW") &&
           Find(api.DefWindowProcW, user32, "DefWindowProcW") &&
           Find(api.DestroyWindow, user32, "DestroyWindow") &&
           Find(api.DispatchMessageW, user32, "DispatchMessageW") &&
           Find(api.EmptyClipboard, user32, "EmptyClipboard") &&
           Find(api.EnableWindow, user32, "EnableWindow") &&
           Find(api.GetClientRect, user32, "GetClientRect") &&
           Find(api.GetDlgItem, user32, "GetDlgItem") &&
           Find(api.GetDpiForWindow, user32, "GetDpiForWindow") &&
           Find(api.GetFocus, user32, "GetFocus") && Find(api.GetMessageW, user32, "GetMessageW") &&
           Find(api.GetMonitorInfoW, user32, "GetMonitorInfoW") &&
           Find(api.GetNextDlgTabItem, user32, "GetNextDlgTabItem") &&
           Find(api.GetSysColorBrush, user32, "GetSysColorBrush") &&
           Find(api.GetWindowLongPtrW, user32, "GetWindowLongPtrW") &&
           Find(api.GetWindowTextLengthW, user32, "GetWindowTextLengthW") &&
           Find(api.GetWindowTextW, user32, "GetWindowTextW") &&
           Find(api.IsDialogMessageW, user32, "IsDialogMessageW") &&
           Find(api.IsWindowEnabled, user32, "IsWindowEnabled") &&
           Find(api.LoadCursorW, user32, "LoadCursorW") &&
           Find(api.MessageBoxW, user32, "MessageBoxW") &&
           Find(api.MonitorFromWindow, user32, "MonitorFromWindow") &&
           Find(api.OpenClipboard, user32, "OpenClipboard") &&
           Find(api.PostMessageW, user32, "PostMessageW") &&
           Find(api.PostQuitMessage, user32, "PostQuitMessage") &&
           Find(api.RegisterClassExW, user32, "RegisterClassExW") &&
           Find(api.SendMessageW, user32, "SendMessageW") &&
           Find(api.SetClipboardData, user32, "SetClipboardData") &&
           Find(api.SetFocus, user32, "SetFocus") &&
           Find(api.SetWindowLongPtrW, user32, "SetWindowLongPtrW") &&
           Find(api.SetWindowPos, user32, "SetWindowPos") &&
           Find(api.SetWindowTextW, user32, "SetWindowTextW") &&
           Find(api.ShowWindow, user32, "ShowWindow") &&
           Find(api.SystemParametersInfoForDpi, user32, "SystemParametersInfoForDpi") &&
           Find(api.TranslateMessage, user32, "TranslateMessage");
}

bool FindOthers() {
    // The library is named in each call here rather than held in a local, and the same && chain
    // stops at the first miss.
    return Find(api.CreateFontIndirectW, L"gdi32.dll", "CreateFontIndirectW") &&
           Find(api.DeleteObject, L"gdi32.dll", "DeleteObject") &&
           Find(api.InitCommonControlsEx, L"comctl32.dll", "InitCommonControlsEx") &&
           Find(api.ShellExecuteExW, L"shell32.dll", "ShellExecuteExW") &&
           Find(api.CoCreateInstance, L"ole32.dll", "CoCreateInstance") &&
           Find(api.CoInitializeEx, L"ole32.dll", "CoInitializeEx") &&
           Find(api.CoTaskMemFree, L"ole32.dll", "CoTaskMemFree");
}

}  // namespace

bool LoadWindowApi() {
    // FindOthers runs only when every user32 function was found.
    return FindUser32() && FindOthers();
}

const WindowApi& Api() {
    // Each call returns the same object, and its fields are null wherever LoadWindowApi has not
    // found them.
    return api;
}

}  // namespace ostrelle::tool::setup_window

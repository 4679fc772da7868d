// The functions of user32, gdi32, comctl32, shell32 and ole32 the window
// calls, looked up once from the system folder instead of imported. The
// window runs in the game folder beside an ASI loader named as a system
// library, and under wine an imported user32 alone brings in version.dll:
// the program imports kernel32 and the C runtime only.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

namespace ostrelle::tool::setup_window {

struct WindowApi {
    // user32
    decltype(&::AdjustWindowRectExForDpi) AdjustWindowRectExForDpi;
    decltype(&::CloseClipboard) CloseClipboard;
    decltype(&::CreateWindowExW) CreateWindowExW;
    decltype(&::DefWindowProcW) DefWindowProcW;
    decltype(&::DestroyWindow) DestroyWindow;
    decltype(&::DispatchMessageW) DispatchMessageW;
    decltype(&::EmptyClipboard) EmptyClipboard;
    decltype(&::EnableWindow) EnableWindow;
    decltype(&::GetClientRect) GetClientRect;
    decltype(&::GetDlgItem) GetDlgItem;
    decltype(&::GetDpiForWindow) GetDpiForWindow;
    decltype(&::GetFocus) GetFocus;
    decltype(&::GetMessageW) GetMessageW;
    decltype(&::GetMonitorInfoW) GetMonitorInfoW;
    decltype(&::GetNextDlgTabItem) GetNextDlgTabItem;
    decltype(&::GetSysColorBrush) GetSysColorBrush;
    decltype(&::GetWindowLongPtrW) GetWindowLongPtrW;
    decltype(&::GetWindowTextLengthW) GetWindowTextLengthW;
    decltype(&::GetWindowTextW) GetWindowTextW;
    decltype(&::IsDialogMessageW) IsDialogMessageW;
    decltype(&::IsWindowEnabled) IsWindowEnabled;
    decltype(&::LoadCursorW) LoadCursorW;
    decltype(&::MessageBoxW) MessageBoxW;
    decltype(&::MonitorFromWindow) MonitorFromWindow;
    decltype(&::OpenClipboard) OpenClipboard;
    decltype(&::PostMessageW) PostMessageW;
    decltype(&::PostQuitMessage) PostQuitMessage;
    decltype(&::RegisterClassExW) RegisterClassExW;
    decltype(&::SendMessageW) SendMessageW;
    decltype(&::SetClipboardData) SetClipboardData;
    decltype(&::SetFocus) SetFocus;
    decltype(&::SetWindowLongPtrW) SetWindowLongPtrW;
    decltype(&::SetWindowPos) SetWindowPos;
    decltype(&::SetWindowTextW) SetWindowTextW;
    decltype(&::ShowWindow) ShowWindow;
    decltype(&::SystemParametersInfoForDpi) SystemParametersInfoForDpi;
    decltype(&::TranslateMessage) TranslateMessage;
    // gdi32
    decltype(&::CreateFontIndirectW) CreateFontIndirectW;
    decltype(&::DeleteObject) DeleteObject;
    // comctl32
    decltype(&::InitCommonControlsEx) InitCommonControlsEx;
    // shell32
    decltype(&::ShellExecuteExW) ShellExecuteExW;
    // ole32
    decltype(&::CoCreateInstance) CoCreateInstance;
    decltype(&::CoInitializeEx) CoInitializeEx;
    decltype(&::CoTaskMemFree) CoTaskMemFree;
};

// Looks every function up; false when one cannot be had, and then the window
// cannot open.
bool LoadWindowApi();

// The functions, once LoadWindowApi has found them.
const WindowApi& Api();

}  // namespace ostrelle::tool::setup_window

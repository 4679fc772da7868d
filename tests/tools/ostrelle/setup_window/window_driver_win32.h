// Drives the built players' window from another process, as a person or a
// screen reader meets it: finds it by its class, reads its controls' texts,
// reads and ticks the weapon list, clicks buttons and types keys. Shared by
// the window's tests, the test of the planted libraries and the small driver
// program that the screenshot test runs.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/setup_window/control_ids.h"
#include "tools/ostrelle/support/held_mutex_win32.h"

namespace window_testing {

namespace fs = std::filesystem;
namespace ids = ostrelle::tool::setup_window;

// How long the window may take to show a state, or to end.
inline constexpr ULONGLONG kStateWait = 30000;
inline constexpr DWORD kCloseWait = 10000;
// How long one message to the window may take before it counts as hung.
inline constexpr UINT kMessageWait = 5000;

inline std::string Utf8(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), bytes, nullptr, nullptr);
    return out;
}

// Whether the run must have the window: the test stage and CI say so, where
// a missing screen is a fault of the run, not a reason to skip.
inline bool WindowRequired() {
    const char* required = std::getenv("OSTRELLE_WINDOW_TESTS");
    const char* ci = std::getenv("CI");
    return (required != nullptr && std::string_view(required) == "required") ||
           (ci != nullptr && std::string_view(ci) == "true");
}

// Whether this process can open a window: under wine, not without a display.
inline bool CanOpenWindows() {
    const HWND probe = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    if (probe == nullptr) {
        return false;
    }
    DestroyWindow(probe);
    return true;
}

// The reason no window test can run here, or nothing when one can.
inline std::optional<std::string> NoScreen() {
    if (CanOpenWindows()) {
        return std::nullopt;
    }
    return "no window can open here (under wine: no X display; run under xvfb-run)";
}

inline std::optional<LRESULT> Send(HWND window, UINT message, WPARAM w, LPARAM l) {
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(window, message, w, l, SMTO_ABORTIFHUNG, kMessageWait, &result) == 0) {
        return std::nullopt;
    }
    return static_cast<LRESULT>(result);
}

inline std::wstring TextOf(HWND control) {
    const std::optional<LRESULT> length = Send(control, WM_GETTEXTLENGTH, 0, 0);
    if (!length || *length <= 0) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(*length) + 1, L'\0');
    const std::optional<LRESULT> got =
        Send(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got ? static_cast<std::size_t>(*got) : 0);
    return text;
}

// The top-level window of the class that the process owns; any process's
// when processId is 0.
inline HWND FindTopWindow(DWORD processId, std::wstring_view windowClass) {
    struct Search {
        DWORD processId;
        std::wstring_view windowClass;
        HWND found;
    } search{processId, windowClass, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (std::wstring_view(name) == s->windowClass &&
                (s->processId == 0 || owner == s->processId)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline HWND FindSetupWindow(DWORD processId) {
    return FindTopWindow(processId, ids::kWindowClass);
}

// Calls check every few milliseconds until it holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& check, ULONGLONG limit = kStateWait) {
    const ULONGLONG deadline = GetTickCount64() + limit;
    while (!check()) {
        if (GetTickCount64() > deadline) {
            return false;
        }
        Sleep(5);
    }
    return true;
}

// The window's first state: its work done (kBusy empty) and the module's
// state shown.
inline bool ShowsAState(HWND window) {
    const HWND busy = GetDlgItem(window, ids::kBusy);
    const HWND state = GetDlgItem(window, ids::kModuleState);
    return busy != nullptr && state != nullptr && TextOf(busy).empty() && !TextOf(state).empty();
}

// The weapon list of the window's process. List-view messages carry
// pointers, which mean nothing in another process: the item and its text
// buffer live in memory allocated in the window's process.
class RemoteListView {
  public:
    RemoteListView(HWND list, HANDLE process) : list_(list), process_(process) {
        remote_ = VirtualAllocEx(process_, nullptr, sizeof(LVITEMW) + sizeof(wchar_t) * kTextRoom,
                                 MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteListView() {
        if (remote_ != nullptr) {
            VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
        }
    }
    RemoteListView(const RemoteListView&) = delete;
    RemoteListView& operator=(const RemoteListView&) = delete;

    bool Usable() const { return list_ != nullptr && remote_ != nullptr; }

    int Count() const { return static_cast<int>(Send(list_, LVM_GETITEMCOUNT, 0, 0).value_or(0)); }

    std::wstring Text(int row, int column) const {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = RemoteText();
        item.cchTextMax = kTextRoom;
        if (!Put(item)) {
            return {};
        }
        const LRESULT length =
            Send(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), RemoteItem()).value_or(0);
        std::wstring text(static_cast<std::size_t>(length), L'\0');
        if (length > 0 && !ReadProcessMemory(process_, RemoteText(), text.data(),
                                             text.size() * sizeof(wchar_t), nullptr)) {
            return {};
        }
        return text;
    }

    // The model's row the item shows.
    std::optional<LPARAM> Param(int row) const {
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        if (!Put(item) || Send(list_, LVM_GETITEMW, 0, RemoteItem()).value_or(0) == 0) {
            return std::nullopt;
        }
        if (!ReadProcessMemory(process_, remote_, &item, sizeof item, nullptr)) {
            return std::nullopt;
        }
        return item.lParam;
    }

    // State image 2 is the ticked box, 1 the empty one.
    bool Ticked(int row) const {
        const LRESULT state =
            Send(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK)
                .value_or(0);
        return ((static_cast<UINT>(state) & LVIS_STATEIMAGEMASK) >> 12) == 2;
    }

    bool SetTicked(int row, bool ticked) const {
        LVITEMW item{};
        item.stateMask = LVIS_STATEIMAGEMASK;
        item.state = INDEXTOSTATEIMAGEMASK(ticked ? 2 : 1);
        return Put(item) &&
               Send(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), RemoteItem()).value_or(0);
    }

    // The row whose name column holds name.
    std::optional<int> RowNamed(std::wstring_view name) const {
        const int count = Count();
        for (int row = 0; row < count; ++row) {
            if (Text(row, ids::kNameColumn) == name) {
                return row;
            }
        }
        return std::nullopt;
    }

  private:
    static constexpr int kTextRoom = 1024;

    LPARAM RemoteItem() const { return reinterpret_cast<LPARAM>(remote_); }
    wchar_t* RemoteText() const {
        return reinterpret_cast<wchar_t*>(static_cast<char*>(remote_) + sizeof(LVITEMW));
    }
    bool Put(const LVITEMW& item) const {
        return remote_ != nullptr &&
               WriteProcessMemory(process_, remote_, &item, sizeof item, nullptr) != 0;
    }

    HWND list_;
    HANDLE process_;
    void* remote_ = nullptr;
};

// Keys as the keyboard sends them, to whichever window has the focus.
class Keyboard {
  public:
    // Presses the keys in order and lets them go in reverse: {VK_MENU, 'I'}
    // is Alt+I.
    static bool Chord(std::initializer_list<WORD> keys) {
        std::vector<INPUT> inputs;
        for (const WORD key : keys) {
            inputs.push_back(Key(key, 0));
        }
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
            inputs.push_back(Key(*key, KEYEVENTF_KEYUP));
        }
        return SendAll(inputs);
    }

    static bool Type(std::wstring_view text) {
        std::vector<INPUT> inputs;
        for (const wchar_t c : text) {
            inputs.push_back(Character(c, 0));
            inputs.push_back(Character(c, KEYEVENTF_KEYUP));
        }
        return SendAll(inputs);
    }

  private:
    static INPUT Key(WORD key, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = flags;
        return input;
    }
    static INPUT Character(wchar_t c, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = c;
        input.ki.dwFlags = KEYEVENTF_UNICODE | flags;
        return input;
    }
    static bool SendAll(std::vector<INPUT>& inputs) {
        const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        // Let the window's thread take the keys before the next look.
        Sleep(50);
        return sent == inputs.size();
    }
};

// One window of the tests' open at a time, across the test programs that
// share the prefix: a window that opens takes the keyboard's focus from
// another test's.

// The built window started as its own process, with its first state timed;
// closed as a person closes it when the object goes.
class SetupWindow {
  public:
    // exe: the window's program; arguments: its command line after the
    // program's name; folder: the current folder it starts in.
    SetupWindow(const fs::path& exe, const std::wstring& arguments, const fs::path& folder) {
        std::wstring line =
            L"\"" + exe.wstring() + L"\"" + (arguments.empty() ? L"" : L" ") + arguments;
        const std::wstring where = folder.wstring();
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        const ULONGLONG started = GetTickCount64();
        if (!CreateProcessW(exe.wstring().c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            where.c_str(), &startup, &process_)) {
            error_ = "CreateProcess failed: " + std::to_string(GetLastError());
            return;
        }
        const bool ready = WaitUntil([this] {
            if (window_ == nullptr) {
                window_ = FindSetupWindow(process_.dwProcessId);
            }
            return (window_ != nullptr && ShowsAState(window_)) ||
                   WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
        });
        firstState_ = GetTickCount64() - started;
        if (window_ == nullptr) {
            error_ = Ended() ? "the program ended without a window" : "no window after 30 s";
        } else if (!ready || !ShowsAState(window_)) {
            error_ = "no first state after 30 s: busy \"" + Utf8(Text(ids::kBusy)) +
                     "\", module state \"" + Utf8(Text(ids::kModuleState)) + "\"";
        }
    }

    ~SetupWindow() {
        if (process_.hProcess == nullptr) {
            return;
        }
        if (!Close()) {
            TerminateProcess(process_.hProcess, 99);
        }
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
    SetupWindow(const SetupWindow&) = delete;
    SetupWindow& operator=(const SetupWindow&) = delete;

    // Empty once the window shows its first state; else what went wrong.
    const std::string& Error() const { return error_; }
    // Milliseconds from CreateProcess to the first state.
    ULONGLONG FirstStateMs() const { return firstState_; }

    HWND Window() const { return window_; }
    HANDLE Process() const { return process_.hProcess; }
    HWND Control(int id) const { return GetDlgItem(window_, id); }
    std::wstring Text(int id) const { return TextOf(Control(id)); }
    bool Enabled(int id) const { return IsWindowEnabled(Control(id)) != FALSE; }

    // Posted, not sent: a click that opens a dialog would block the sender.
    void Click(int id) const { PostMessageW(Control(id), BM_CLICK, 0, 0); }

    // Waits until the window is idle again and check holds.
    bool WaitIdleAnd(const std::function<bool()>& check) const {
        return WaitUntil([&] { return Text(ids::kBusy).empty() && check(); });
    }

    bool Ended() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }

    // As the close box does; true once the process has ended.
    bool Close() const {
        if (window_ != nullptr) {
            PostMessageW(window_, WM_CLOSE, 0, 0);
        }
        return WaitForSingleObject(process_.hProcess, kCloseWait) == WAIT_OBJECT_0;
    }

    // Brings the window to the front, so that its focused control takes the
    // keys that SendInput sends.
    bool Focus() const {
        SetForegroundWindow(window_);
        return WaitUntil([this] { return GetForegroundWindow() == window_; }, 5000);
    }

    // The id of the control that has the keyboard focus in the window's
    // thread; 0 when none.
    int FocusedId() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &info) ||
            info.hwndFocus == nullptr) {
            return 0;
        }
        return GetDlgCtrlID(info.hwndFocus);
    }

    // The controls' texts, for a failure's message.
    std::string Describe() const {
        std::string said;
        for (const int id : {ids::kModuleState, ids::kInstall, ids::kInstallMessage, ids::kSave,
                             ids::kSaveMessage, ids::kBusy, ids::kPreview, ids::kVerdict}) {
            said += "  [" + std::to_string(id) + "] \"" + Utf8(Text(id)) + "\"\n";
        }
        return said;
    }

  private:
    tool_testing::HeldMutex turn_{L"Local\\OstrelleSetupWindowTurn"};
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
    std::string error_;
    ULONGLONG firstState_ = 0;
};

}  // namespace window_testing

/*
 * Runs the players' top-level window: builds the controls from kControls, places them with LayOut
 * on every resize and DPI change, and routes commands and list notifications to methods. Finding
 * the game, looking at a folder, installing and waiting for an elevated run go through Start. Each
 * job runs on its own thread and returns a Finish closure, which runs on the window's thread when
 * kJobDone arrives; the handler then refreshes the buttons, the preview and the focus. busy_
 * counts unfinished jobs, and while it is above zero the folder controls, Install, Uninstall and
 * Save stay disabled. The weapon list mirrors weapons_: FillWeapons writes its rows in, and Notify
 * carries the player's ticks back through SetTick.
 */
#include "ostrelle/setup_window/setup_window_win32.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/configuration.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/platform/wide_text_win32.h"
#include "ostrelle/setup/game_folder_choice.h"
#include "ostrelle/setup/setup_arguments.h"
#include "ostrelle/setup/setup_view.h"
#include "ostrelle/setup/weapon_settings.h"
#include "ostrelle/setup_window/background_win32.h"
#include "ostrelle/setup_window/control_ids.h"
#include "ostrelle/setup_window/layout.h"
#include "ostrelle/setup_window/system_dialogs_win32.h"
#include "ostrelle/setup_window/window_api_win32.h"

namespace ostrelle::tool::setup_window {
namespace {

namespace fs = std::filesystem;

// A control: its number, window class, text and styles.
struct ControlSpec {
    ControlId id;
    const wchar_t* windowClass;
    const wchar_t* text;
    DWORD style;
    DWORD extendedStyle = 0;
};

// IDC_ARROW, as the wide call takes it.
const LPCWSTR kArrowCursor = MAKEINTRESOURCEW(32512);

// SS_NOPREFIX shows '&' literally, so an ampersand in a path or message text does not become a
// mnemonic.
constexpr DWORD kLabelStyle = SS_LEFT | SS_NOPREFIX;
// A one-line label beside its control, level with the control's text.
constexpr DWORD kMnemonicLabel = SS_LEFT | SS_CENTERIMAGE;
constexpr DWORD kButtonStyle = WS_TABSTOP | BS_PUSHBUTTON;
// WS_TABSTOP lets Tab reach the read-only text, so it can be selected and read from the keyboard.
constexpr DWORD kReadOnlyText =
    WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;

// In the order Tab walks them: a label comes just before the control it
// names, so that its mnemonic and a screen reader both find that control.
const ControlSpec kControls[] = {
    {kFolderLabel, WC_STATICW, L"&Game folder:", kMnemonicLabel},
    {kFolder, WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
    {kBrowse, WC_BUTTONW, L"&Browse...", kButtonStyle},
    {kModuleState, WC_STATICW, L"", kLabelStyle},
    {kInstall, WC_BUTTONW, L"&Install", kButtonStyle},
    {kUninstall, WC_BUTTONW, L"&Uninstall", kButtonStyle},
    {kInstallMessage, WC_STATICW, L"", kLabelStyle},
    {kVerdictLabel, WC_STATICW, L"Does it &work?", kMnemonicLabel},
    {kVerdict, WC_EDITW, L"", kReadOnlyText, WS_EX_CLIENTEDGE},
    {kPasteLabel, WC_STATICW, L"&Line to paste:", kMnemonicLabel},
    {kPaste, WC_EDITW, L"", WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE},
    {kCopy, WC_BUTTONW, L"&Copy", kButtonStyle},
    {kRefresh, WC_BUTTONW, L"&Refresh", kButtonStyle},
    {kFilterLabel, WC_STATICW, L"&Filter:", kMnemonicLabel},
    {kFilter, WC_EDITW, L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {kWeaponsLabel, WC_STATICW, L"W&eapons to cock for you:", kMnemonicLabel},
    {kWeaponList, WC_LISTVIEWW, L"Weapons",
     WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL, WS_EX_CLIENTEDGE},
    {kEnabled, WC_BUTTONW, L"Ostrelle is e&nabled", WS_TABSTOP | BS_AUTOCHECKBOX},
    {kPreviewLabel, WC_STATICW, L"Changes to Ostrelle.ini:", kLabelStyle},
    {kPreview, WC_EDITW, L"", kReadOnlyText | WS_HSCROLL | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {kSave, WC_BUTTONW, L"&Save", kButtonStyle},
    {kSaveMessage, WC_STATICW, L"", kLabelStyle},
    {kBusy, WC_STATICW, L"", kLabelStyle},
};

// The weapon list's columns: heading and width at 96 DPI.
struct ColumnSpec {
    const wchar_t* heading;
    int width;
};
// Column order matches WeaponColumn and the texts array that FillWeapons builds. SetFontForDpi
// scales the widths.
const ColumnSpec kColumns[] = {
    {L"Weapon", 210}, {L"Name in Ostrelle.ini", 310}, {L"Group", 80}, {L"Note", 200}};

std::wstring Wide(const std::string& text) {
    return WideFromUtf8(text);
}

// The weapons of another folder are read with the look; those of the same
// folder are read again once it is done, keeping the player's unsaved ticks.
std::shared_ptr<WeaponSettings> WeaponsOf(const SetupContext& context, const fs::path& folder) {
    // The constructor reads the file, so this is called on a worker thread. shared_ptr is used
    // because std::function needs a copyable closure to hold it.
    return std::make_shared<WeaponSettings>(context.install.files, context.install.writer,
                                            folder / kConfigurationFile,
                                            context.install.package.folder / kConfigurationFile);
}

class SetupWindow {
  public:
    SetupWindow(const SetupContext& context, fs::path ownFolder, std::optional<fs::path> named)
        : context_(context), ownFolder_(std::move(ownFolder)), named_(std::move(named)) {}

    bool Create();
    int Loop();

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);

  private:
    LRESULT Handle(UINT message, WPARAM w, LPARAM l);
    void MakeControls();
    void SetFontForDpi();
    void Arrange();
    void Command(int id, int code);
    LRESULT Notify(const NMHDR& header);

    // Work off the window's thread, with the busy line showing what.
    void Start(const std::wstring& doing, Work work);
    void RestoreFocus();
    void FindGame();
    void LookAt(const fs::path& folder);
    void Act(InstallKind kind);
    void ActElevated(InstallKind kind);

    void ShowFolders(const SetupFolder& setup);
    void ShowLook(FolderLook look, std::shared_ptr<WeaponSettings> weapons);
    void ShowState();
    void ShowVerdict();
    void FillWeapons();
    void ShowChanges();
    void Save();
    void Browse();
    void ChooseListed();

    // Finds a child by its ControlId, which MakeControls passed as the HMENU.
    HWND Control(ControlId id) const { return Api().GetDlgItem(window_, id); }
    void SetText(ControlId id, const std::wstring& text) const {
        Api().SetWindowTextW(Control(id), text.c_str());
    }
    // What Install, Uninstall or Copy did, in its row, which shows only
    // while it says something.
    void SayAction(const std::wstring& text);
    void Enable(ControlId id, bool enabled) const { Api().EnableWindow(Control(id), enabled); }
    // SW_SHOWNA shows the control without activating it.
    void Show(ControlId id, bool shown) const {
        Api().ShowWindow(Control(id), shown ? SW_SHOWNA : SW_HIDE);
    }
    std::wstring Text(ControlId id) const;

    SetupContext context_;
    fs::path ownFolder_;
    std::optional<fs::path> named_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    // The number of jobs started and not yet finished; 0 means idle.
    int busy_ = 0;
    HWND focusBeforeWork_ = nullptr;  // where the focus was when the work began
    bool filling_ = false;            // the list is being filled: its changes are not the player's

    std::vector<fs::path> folders_;  // the combo box's, in its order
    // Empty until a folder has been looked at, and again after a search finds none.
    std::optional<FolderLook> look_;
    // Null while no folder is shown; ShowChanges then disables the list, filter, switch and Save.
    std::shared_ptr<WeaponSettings> weapons_;
    // Mirrors the paste box. When it is empty, the paste row is hidden and takes no height.
    std::wstring pasteLine_;
    // Mirrors the install message row. When it is empty, the row is hidden.
    std::wstring actionSaid_;
};

std::wstring SetupWindow::Text(ControlId id) const {
    const HWND control = Control(id);
    const int length = Api().GetWindowTextLengthW(control);
    // One extra character makes room for the terminator. The resize keeps only the characters
    // copied, so the result is empty when nothing is copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(Api().GetWindowTextW(control, text.data(), length + 1)));
    return text;
}

bool SetupWindow::Create() {
    // The list view class must be registered this way before MakeControls can create a
    // WC_LISTVIEWW child.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    Api().InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = Api().LoadCursorW(nullptr, kArrowCursor);
    windowClass.hbrBackground = Api().GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kWindowClass;
    if (Api().RegisterClassExW(&windowClass) == 0) {
        return false;
    }
    // Made hidden at the system's DPI, then sized for its monitor's.
    window_ = Api().CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, kWindowTitle,
                                    WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800, 600,
                                    nullptr, nullptr, windowClass.hInstance, this);
    if (window_ == nullptr) {
        return false;
    }
    // Every size computed from here on scales by this DPI.
    dpi_ = static_cast<int>(Api().GetDpiForWindow(window_));
    MakeControls();
    SetFontForDpi();

    const Box client = PreferredClient(dpi_);
    RECT frame{0, 0, client.width, client.height};
    Api().AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT,
                                   static_cast<UINT>(dpi_));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    Api().GetMonitorInfoW(Api().MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    // The window is clamped to the monitor's work area and centred in it. A 760-pixel client on a
    // shorter work area gets the work area's height instead.
    const int width = std::min<int>(frame.right - frame.left, work.right - work.left);
    const int height = std::min<int>(frame.bottom - frame.top, work.bottom - work.top);
    Api().SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
                       work.top + (work.bottom - work.top - height) / 2, width, height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    Arrange();
    // There is no look_ and no weapons_ yet, so Install, Uninstall, the list and Save start
    // disabled.
    ShowState();
    ShowChanges();
    Api().ShowWindow(window_, SW_SHOWNORMAL);
    Api().SetFocus(Control(kFolder));
    // Focus goes to the combo before the first job starts. Start records it, ShowState disables
    // the combo, and RestoreFocus returns the focus once the job finishes.
    FindGame();
    return true;
}

void SetupWindow::MakeControls() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const ControlSpec& spec : kControls) {
        // Children are created in kControls order, which is also their Tab order. They start at
        // 0x0 until Arrange places them.
        Api().CreateWindowExW(spec.extendedStyle, spec.windowClass, spec.text,
                              WS_CHILD | WS_VISIBLE | spec.style, 0, 0, 0, 0, window_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), instance,
                              nullptr);
    }
    const HWND list = Control(kWeaponList);
    // With check boxes, each item's state image is 1 when unticked and 2 when ticked; Notify and
    // FillWeapons rely on these values.
    const DWORD extended = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;
    Api().SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    for (int at = 0; at < static_cast<int>(std::size(kColumns)); ++at) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(kColumns[at].heading);
        column.cx = kColumns[at].width;
        column.iSubItem = at;
        Api().SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(at),
                           reinterpret_cast<LPARAM>(&column));
    }
    Api().SendMessageW(Control(kFilter), EM_SETCUEBANNER, TRUE,
                       reinterpret_cast<LPARAM>(L"label, name or group"));
    // These rows start hidden because actionSaid_ and pasteLine_ are empty, which is the ShownRows
    // that Arrange computes.
    Show(kInstallMessage, false);
    Show(kPasteLabel, false);
    Show(kPaste, false);
    Show(kCopy, false);
}

// The system's message font at the window's DPI, for every control.
void SetupWindow::SetFontForDpi() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    HFONT font = nullptr;
    // If this call fails, font stays null, and WM_SETFONT with null gives the controls the system
    // font.
    if (Api().SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                                         static_cast<UINT>(dpi_))) {
        font = Api().CreateFontIndirectW(&metrics.lfMessageFont);
    }
    for (const ControlSpec& spec : kControls) {
        Api().SendMessageW(Control(spec.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    const HWND list = Control(kWeaponList);
    for (int at = 0; at < static_cast<int>(std::size(kColumns)); ++at) {
        // Widths are scaled from 96 DPI: 310 becomes 465 at 144 DPI.
        Api().SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(at),
                           kColumns[at].width * dpi_ / 96);
    }
    // The old font is deleted only after every control has been given the new one.
    if (font_ != nullptr) {
        Api().DeleteObject(font_);
    }
    font_ = font;
}

void SetupWindow::Arrange() {
    RECT client{};
    Api().GetClientRect(window_, &client);
    // A row shows exactly when its text is not empty; the client rect starts at 0,0, so right and
    // bottom are the width and height.
    const ShownRows shown{actionSaid_.empty() ? Row::Hidden : Row::Shown,
                          pasteLine_.empty() ? Row::Hidden : Row::Shown};
    const Layout layout = LayOut(client.right, client.bottom, dpi_, shown);
    for (const ControlSpec& spec : kControls) {
        const Box& box = layout.Of(spec.id);
        Api().SetWindowPos(Control(spec.id), nullptr, box.x, box.y, box.width, box.height,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

int SetupWindow::Loop() {
    MSG message{};
    // GetMessageW returns 0 for WM_QUIT and -1 on error; both end the loop. The result is the
    // wParam that PostQuitMessage(0) gave.
    while (Api().GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab, the arrow keys and the mnemonics, as in a dialog.
        if (!Api().IsDialogMessageW(window_, &message)) {
            Api().TranslateMessage(&message);
            Api().DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

LRESULT CALLBACK SetupWindow::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    // WM_GETMINMAXINFO arrives before WM_NCCREATE. Until then the user data is 0, so
    // DefWindowProcW answers.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<SetupWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        self->window_ = window;
        Api().SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<SetupWindow*>(Api().GetWindowLongPtrW(window, GWLP_USERDATA));
    return self == nullptr ? Api().DefWindowProcW(window, message, w, l)
                           : self->Handle(message, w, l);
}

LRESULT SetupWindow::Handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_SIZE:
            Arrange();
            return 0;
        case WM_GETMINMAXINFO: {
            // The minimum client size is converted to a frame size. At 96 DPI the client cannot
            // shrink below 640x498.
            const Box least = SmallestClient(dpi_);
            RECT frame{0, 0, least.width, least.height};
            Api().AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT,
                                           static_cast<UINT>(dpi_));
            auto* limits = reinterpret_cast<MINMAXINFO*>(l);
            limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
            return 0;
        }
        case WM_DPICHANGED: {
            // The new DPI is in HIWORD(w). The font and column widths follow before the window
            // takes the suggested rectangle.
            dpi_ = HIWORD(w);
            SetFontForDpi();
            const RECT* suggested = reinterpret_cast<const RECT*>(l);
            Api().SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                               suggested->right - suggested->left,
                               suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            // An explicit layout pass, since SetWindowPos sends WM_SIZE only when the size
            // actually changes.
            Arrange();
            return 0;
        }
        case WM_COMMAND:
            Command(LOWORD(w), HIWORD(w));
            return 0;
        case WM_NOTIFY:
            return Notify(*reinterpret_cast<const NMHDR*>(l));
        case kJobDone:
            // The count drops before the Finish runs, so ShowState and ShowChanges see the window
            // as idle once the last job ends. RestoreFocus comes after the controls are enabled
            // again.
            --busy_;
            RunFinished(l);
            ShowState();
            ShowChanges();
            RestoreFocus();
            return 0;
        // IsDialogMessage moves the focus for Tab and for a label's mnemonic
        // with this message, which only a dialog's own procedure answers.
        case WM_NEXTDLGCTL:
            // A nonzero LOWORD(l) means w is the control to focus; otherwise a nonzero w asks for
            // the previous tab stop rather than the next.
            Api().SetFocus(LOWORD(l) != 0
                               ? reinterpret_cast<HWND>(w)
                               : Api().GetNextDlgTabItem(window_, Api().GetFocus(), w != 0));
            return 0;
        case WM_CLOSE:
            Api().DestroyWindow(window_);
            return 0;
        case WM_DESTROY:
            if (font_ != nullptr) {
                Api().DeleteObject(font_);
                font_ = nullptr;
            }
            // Ends Loop, which returns 0.
            Api().PostQuitMessage(0);
            return 0;
        default:
            return Api().DefWindowProcW(window_, message, w, l);
    }
}

void SetupWindow::Command(int id, int code) {
    switch (id) {
        case kFolder:
            // Other combo notifications, such as opening the drop-down, are ignored.
            if (code == CBN_SELCHANGE) {
                ChooseListed();
            }
            break;
        case kBrowse:
            Browse();
            break;
        case kInstall:
            Act(InstallKind::Install);
            break;
        case kUninstall:
            Act(InstallKind::Uninstall);
            break;
        case kRefresh:
            // Refresh looks again at the current folder; with no folder it restarts the search.
            if (look_) {
                LookAt(look_->folder);
            } else {
                FindGame();
            }
            break;
        case kCopy:
            SayAction(CopyToClipboard(window_, pasteLine_)
                          ? L"The line is on the clipboard."
                          : L"The clipboard is busy: press Copy again.");
            break;
        case kFilter:
            // Each edit in the filter box rebuilds the list.
            if (code == EN_CHANGE) {
                FillWeapons();
            }
            break;
        case kEnabled:
            if (code == BN_CLICKED && weapons_) {
                // An auto check box has already toggled before BN_CLICKED, so this reads the new
                // state.
                const bool on =
                    Api().SendMessageW(Control(kEnabled), BM_GETCHECK, 0, 0) == BST_CHECKED;
                weapons_->SetEnabled(on ? Switch::On : Switch::Off);
                ShowChanges();
            }
            break;
        case kSave:
            Save();
            break;
        default:
            break;
    }
}

LRESULT SetupWindow::Notify(const NMHDR& header) {
    // FillWeapons' own inserts and state changes send LVN_ITEMCHANGED too; filling_ keeps them
    // from counting as the player's ticks.
    if (header.idFrom != kWeaponList || header.code != LVN_ITEMCHANGED || filling_ || !weapons_) {
        return 0;
    }
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    const UINT image = change.uNewState & LVIS_STATEIMAGEMASK;
    // Only a change of state image counts. Image 0 means no check box yet, as on a freshly
    // inserted item.
    if ((change.uChanged & LVIF_STATE) == 0 || image == (change.uOldState & LVIS_STATEIMAGEMASK) ||
        image == 0) {
        return 0;
    }
    // lParam holds the index into Rows(), not the list position. With the filter hiding rows 0 to
    // 2, list item 0 carries 3.
    const auto row = static_cast<std::size_t>(change.lParam);
    if (row < weapons_->Rows().size()) {
        weapons_->SetTick(row, image == INDEXTOSTATEIMAGEMASK(2) ? Tick::On : Tick::Off);
        ShowChanges();
    }
    return 0;
}

void SetupWindow::Start(const std::wstring& doing, Work work) {
    // Only the first of overlapping jobs records the focus, so a later job cannot replace it with
    // null.
    if (++busy_ == 1) {
        focusBeforeWork_ = Api().GetFocus();
    }
    SetText(kBusy, doing);
    ShowState();
    ShowChanges();
    // If no thread starts, the count is undone, the busy text is cleared and the buttons are
    // enabled again.
    if (!StartWork(window_, std::move(work))) {
        --busy_;
        SetText(kBusy, L"");
        SayAction(
            L"Windows would not start the work: close other programs and "
            L"press Refresh.");
        ShowState();
    }
}

void SetupWindow::FindGame() {
    const SetupContext context = context_;
    const fs::path own = ownFolder_;
    const std::optional<fs::path> named = named_;
    // The worker reads only the copies it captures. this is used only inside the returned Finish
    // closures, which run on the window's thread.
    Start(L"Looking for the game...", [this, context, own, named]() -> Finish {
        SetupFolder setup;
        // A folder named on the command line skips the search.
        if (named) {
            setup.folder = *named;
            setup.origin = FolderOrigin::Named;
        } else {
            setup = ChooseSetupFolder(context.install.files, context.install.settings, own);
        }
        // Without a folder there is nothing to look at; the Finish shows only the combo and the
        // reason.
        if (!setup.folder) {
            return [this, setup] { ShowFolders(setup); };
        }
        FolderLook look = LookAtFolder(context, *setup.folder);
        auto weapons = WeaponsOf(context, *setup.folder);
        return [this, setup, look = std::move(look), weapons]() mutable {
            ShowFolders(setup);
            ShowLook(std::move(look), weapons);
        };
    });
}

void SetupWindow::LookAt(const fs::path& folder) {
    const SetupContext context = context_;
    // Decided on the window's thread before the job starts. For the same folder, ShowLook reloads
    // the existing settings and keeps the unsaved ticks.
    const bool sameFolder = weapons_ && look_ && look_->folder == folder;
    Start(L"Looking at the game folder...", [this, context, folder, sameFolder]() -> Finish {
        FolderLook look = LookAtFolder(context, folder);
        auto weapons = sameFolder ? nullptr : WeaponsOf(context, folder);
        return [this, look = std::move(look), weapons]() mutable {
            ShowLook(std::move(look), weapons);
        };
    });
}

void SetupWindow::Act(InstallKind kind) {
    // Does nothing while no folder is shown or a job is running.
    if (!look_ || busy_ > 0) {
        return;
    }
    // A folder only an administrator may change is handled by an elevated run of this program.
    if (look_->rights == FolderRights::AdministratorOnly) {
        ActElevated(kind);
        return;
    }
    const SetupContext context = context_;
    const fs::path folder = look_->folder;
    Start(kind == InstallKind::Install ? L"Installing..." : L"Uninstalling...",
          [this, context, folder, kind]() -> Finish {
              const ActionDone done = RunAction(context, folder, kind);
              // The folder is looked at again after the action, so the buttons and verdict show
              // its result. The null settings make ShowLook reload the file.
              FolderLook look = LookAtFolder(context, folder);
              return [this, said = done.said, look = std::move(look)]() mutable {
                  ShowLook(std::move(look), nullptr);
                  SayAction(Wide(said));
              };
          });
}

void SetupWindow::ActElevated(InstallKind kind) {
    const fs::path folder = look_->folder;
    const Elevated started = StartElevated(window_, ActionArguments(kind, folder));
    // The process is null when the elevated run could not start; the error is shown and no job
    // begins.
    if (started.process == nullptr) {
        SayAction(Wide(started.error));
        return;
    }
    const SetupContext context = context_;
    const HANDLE process = started.process;
    Start(L"Waiting for the administrator's run...",
          [this, context, folder, kind, process]() -> Finish {
              // The wait blocks this worker thread, not the window.
              const DWORD status = WaitForExit(process);
              FolderLook look = LookAtFolder(context, folder);
              return [this, look = std::move(look), kind, status]() mutable {
                  SayAction(Wide(SayElevated(kind, status)));
                  ShowLook(std::move(look), nullptr);
              };
          });
}

void SetupWindow::ShowFolders(const SetupFolder& setup) {
    folders_.clear();
    const HWND combo = Control(kFolder);
    Api().SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    // folders_ and the combo, which has no CBS_SORT, are filled in the same order, so a combo
    // index is also a folders_ index.
    for (const FolderListed& entry : FolderEntries(setup)) {
        folders_.push_back(entry.folder);
        Api().SendMessageW(combo, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(Wide(entry.text).c_str()));
    }
    if (const std::optional<std::size_t> chosen = ChosenEntry(setup)) {
        Api().SendMessageW(combo, CB_SETCURSEL, *chosen, 0);
    }
    // No folder was found: the look and the weapons are dropped, the list empties, and the verdict
    // and paste row clear.
    if (!setup.folder) {
        look_.reset();
        weapons_.reset();
        SetText(kModuleState, Wide(SayNoFolder(setup)));
        FillWeapons();
        ShowVerdict();
    }
}

// weapons: those of a folder newly shown; none for the same folder, whose
// file is read again.
void SetupWindow::ShowLook(FolderLook look, std::shared_ptr<WeaponSettings> weapons) {
    look_ = std::move(look);
    // New settings replace the old ones; with none, the current file is read again and the
    // player's unsaved changes are kept.
    if (weapons) {
        weapons_ = std::move(weapons);
    } else if (weapons_) {
        weapons_->ReloadKeepingChanges();
    }
    ShowVerdict();
    FillWeapons();
}

// A focused control disabled while the window works loses the focus, and a
// keyboard user then has nowhere to Tab from: once the work is done, the
// focus goes back, or on to the next control that takes it.
void SetupWindow::RestoreFocus() {
    // Acts only once every job is done and the focus has been lost.
    if (busy_ > 0 || Api().GetFocus() != nullptr) {
        return;
    }
    const HWND before = focusBeforeWork_ != nullptr ? focusBeforeWork_ : Control(kFolder);
    // If the control that had the focus is still disabled, the focus moves on to the next tab
    // stop.
    Api().SetFocus(Api().IsWindowEnabled(before) ? before
                                                 : Api().GetNextDlgTabItem(window_, before, FALSE));
    focusBeforeWork_ = nullptr;
}

void SetupWindow::SayAction(const std::wstring& text) {
    // This is computed before actionSaid_ changes; the layout is redone only when the row appears
    // or disappears.
    const bool rowChanges = text.empty() != actionSaid_.empty();
    actionSaid_ = text;
    SetText(kInstallMessage, text);
    Show(kInstallMessage, !text.empty());
    if (rowChanges) {
        Arrange();
    }
}

void SetupWindow::ShowState() {
    // The busy text is cleared only when no job is left.
    const bool idle = busy_ == 0;
    if (idle) {
        SetText(kBusy, L"");
    }
    Enable(kFolder, idle);
    Enable(kBrowse, idle);
    Enable(kRefresh, idle);
    // Without a look, the module state text stays as ShowFolders set it, and both action buttons
    // are disabled.
    if (!look_) {
        SetText(kInstall, L"&Install");
        SetText(kUninstall, L"&Uninstall");
        Enable(kInstall, false);
        Enable(kUninstall, false);
        return;
    }
    const ModuleView view = ViewOf(*look_);
    SetText(kModuleState, Wide(view.state));
    SetText(kInstall, Wide(view.install));
    SetText(kUninstall, Wide(view.uninstall));
    Enable(kInstall, idle && view.installEnabled);
    Enable(kUninstall, idle && view.uninstallEnabled);
}

void SetupWindow::ShowVerdict() {
    const VerdictView view = look_ ? ViewOfVerdict(look_->verdict) : VerdictView{};
    // Line ends are converted to Windows ones, since a multiline edit breaks lines only at \r\n.
    SetText(kVerdict, Wide(WithWindowsLineEnds(view.text)));
    const std::wstring paste = Wide(view.paste);
    // The controls are touched and the layout redone only when the paste line changes.
    if (paste != pasteLine_) {
        pasteLine_ = paste;
        SetText(kPaste, pasteLine_);
        Show(kPasteLabel, !pasteLine_.empty());
        Show(kPaste, !pasteLine_.empty());
        Show(kCopy, !pasteLine_.empty());
        Arrange();
    }
}

void SetupWindow::FillWeapons() {
    const HWND list = Control(kWeaponList);
    filling_ = true;
    // Redraw is off while the list is rebuilt, and filling_ mutes Notify until the refill ends.
    Api().SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    Api().SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    if (weapons_) {
        // The filter is matched on the UTF-8 text, against the same fields RowMatches checks.
        const std::string filter = Utf8FromWide(Text(kFilter));
        const std::vector<WeaponRow>& rows = weapons_->Rows();
        int item = 0;
        for (std::size_t at = 0; at < rows.size(); ++at) {
            if (!RowMatches(rows[at], filter)) {
                continue;
            }
            const RowView view = ViewOfRow(rows[at]);
            const std::wstring texts[] = {Wide(view.label), Wide(rows[at].name),
                                          Wide(rows[at].group), Wide(view.note)};
            LVITEMW entry{};
            entry.mask = LVIF_TEXT | LVIF_PARAM;
            entry.iItem = item;
            entry.pszText = const_cast<wchar_t*>(texts[0].c_str());
            // This index into Rows() is what Notify reads back.
            entry.lParam = static_cast<LPARAM>(at);
            // LVM_INSERTITEMW returns the item's position, and the subitem texts are set at that
            // position.
            const auto index = static_cast<WPARAM>(
                Api().SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry)));
            for (int column = 1; column < static_cast<int>(std::size(texts)); ++column) {
                LVITEMW sub{};
                sub.iSubItem = column;
                sub.pszText = const_cast<wchar_t*>(texts[column].c_str());
                Api().SendMessageW(list, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&sub));
            }
            LVITEMW state{};
            state.stateMask = LVIS_STATEIMAGEMASK;
            // State image 2 is ticked and 1 is unticked, matching what Notify reads.
            state.state = INDEXTOSTATEIMAGEMASK(rows[at].tick == Tick::On ? 2 : 1);
            Api().SendMessageW(list, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
            ++item;
        }
        Api().SendMessageW(Control(kEnabled), BM_SETCHECK,
                           weapons_->Enabled() == Switch::On ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    Api().SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    filling_ = false;
    ShowChanges();
}

void SetupWindow::ShowChanges() {
    // Without weapons the list, switch and filter are disabled, the preview is empty and Save is
    // off.
    const bool can = weapons_ != nullptr;
    Enable(kWeaponList, can);
    Enable(kEnabled, can);
    Enable(kFilter, can);
    const ChangeView view = weapons_ ? ViewOfChanges(*weapons_) : ChangeView{};
    SetText(kPreview, Wide(WithWindowsLineEnds(view.preview)));
    Enable(kSave, view.savable && busy_ == 0);
}

void SetupWindow::Save() {
    if (!weapons_ || busy_ > 0) {
        return;
    }
    // The save runs on the window's thread, not as a job.
    const Saved saved = weapons_->Save();
    const std::wstring said = Wide(SaySaved(saved, *weapons_));
    // After these two outcomes the settings have been rebuilt from the file, so the list is
    // refilled; after the others the ticks stay as they are.
    if (saved == Saved::Yes || saved == Saved::ChangedOnDisk) {
        FillWeapons();
    }
    ShowChanges();
    SetText(kSaveMessage, said);
}

void SetupWindow::Browse() {
    const fs::path start = look_ ? look_->folder : ownFolder_;
    const std::optional<fs::path> picked = PickFolder(window_, start);
    if (!picked) {
        return;
    }
    const HWND combo = Control(kFolder);
    folders_.push_back(*picked);
    // The chosen folder is appended to both the combo and folders_, keeping their indexes in step.
    const std::string text = PathText(*picked) + " (chosen)";
    const auto index =
        Api().SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the folder is looked at directly.
    Api().SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    LookAt(*picked);
}

void SetupWindow::ChooseListed() {
    const auto index = Api().SendMessageW(Control(kFolder), CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected.
    if (index < 0 || static_cast<std::size_t>(index) >= folders_.size()) {
        return;
    }
    const fs::path& folder = folders_[static_cast<std::size_t>(index)];
    LookAt(folder);
}

}  // namespace

int RunSetupWindow(const SetupContext& context, const fs::path& ownFolder,
                   const std::optional<fs::path>& folder) {
    // The folder picker is a COM object of the window's thread.
    Api().CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // The window object lives on this stack until Loop returns; Procedure reaches it through the
    // pointer in GWLP_USERDATA.
    SetupWindow window(context, ownFolder, folder);
    if (!window.Create()) {
        // Returns 2 when the class or the window cannot be made; otherwise the result is the
        // message loop's quit code.
        return 2;
    }
    return window.Loop();
}

}  // namespace ostrelle::tool::setup_window

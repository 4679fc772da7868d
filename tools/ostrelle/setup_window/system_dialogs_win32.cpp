/*
 * Wraps the Windows calls the setup window needs beyond its own controls: a folder picker built on
 * the COM file-open dialog, a Unicode text copy to the clipboard, and relaunching this program
 * elevated through ShellExecuteExW with the "runas" verb. Held releases each COM object on every
 * return path. StartElevated hands back a process handle that the caller passes to WaitForExit,
 * which waits for the process and closes the handle.
 */
#include "ostrelle/setup_window/system_dialogs_win32.h"

#include <shobjidl.h>

#include <cstring>

#include "ostrelle/platform/program.h"
#include "ostrelle/platform/system_library_win32.h"
#include "ostrelle/platform/wide_text_win32.h"
#include "ostrelle/setup/setup_arguments.h"
#include "ostrelle/setup_window/window_api_win32.h"

namespace ostrelle::tool::setup_window {
namespace {

// Releases a COM object when it goes out of scope.
template <typename Interface>
class Held {
  public:
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (object_ != nullptr) {
            object_->Release();
        }
    }
    // Out gives COM the address to fill, so call it only on an empty Held; an object already held
    // there would be overwritten without Release.
    Interface** Out() { return &object_; }
    Interface* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    Interface* object_ = nullptr;
};

// The picker opens in start when it is a folder.
void StartIn(IFileOpenDialog* dialog, const std::filesystem::path& start) {
    // Static, so the lookup runs once on the first call; a null result only skips setting the
    // start folder.
    static const auto parse = SystemFunction<decltype(SHCreateItemFromParsingName)>(
        L"shell32.dll", "SHCreateItemFromParsingName");
    Held<IShellItem> folder;
    if (!start.empty() && parse != nullptr &&
        SUCCEEDED(parse(start.c_str(), nullptr, IID_IShellItem,
                        reinterpret_cast<void**>(folder.Out())))) {
        // When start is empty or parsing fails, the dialog keeps its own default folder.
        dialog->SetFolder(folder.operator->());
    }
}

}  // namespace

std::optional<std::filesystem::path> PickFolder(HWND owner, const std::filesystem::path& start) {
    Held<IFileOpenDialog> dialog;
    if (FAILED(Api().CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IFileOpenDialog,
                                      reinterpret_cast<void**>(dialog.Out())))) {
        return std::nullopt;
    }
    // Reading the current options first keeps the dialog's defaults while adding folder-only,
    // file-system-only and must-exist.
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    dialog->SetTitle(L"Choose the folder that holds RDR2.exe");
    StartIn(dialog.operator->(), start);
    Held<IShellItem> chosen;
    // Show also fails when the player cancels, so a cancel returns nullopt just as an error does.
    if (FAILED(dialog->Show(owner)) || FAILED(dialog->GetResult(chosen.Out()))) {
        return std::nullopt;
    }
    wchar_t* path = nullptr;
    if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)) || path == nullptr) {
        return std::nullopt;
    }
    std::filesystem::path folder(path);
    // GetDisplayName allocates the string with the COM task allocator, so it is copied into folder
    // before being freed.
    Api().CoTaskMemFree(path);
    return folder;
}

bool CopyToClipboard(HWND owner, const std::wstring& text) {
    // The byte count includes the terminating null: "abc" is 4 wide characters, 8 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) {
        return false;
    }
    void* copy = GlobalLock(memory);
    if (copy == nullptr) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(copy, text.c_str(), bytes);
    GlobalUnlock(memory);
    // Until SetClipboardData succeeds the memory is still ours and is freed on each failure.
    if (!Api().OpenClipboard(owner)) {
        GlobalFree(memory);
        return false;
    }
    Api().EmptyClipboard();
    // The clipboard owns the memory once it takes it.
    const bool taken = Api().SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    Api().CloseClipboard();
    if (!taken) {
        GlobalFree(memory);
    }
    return taken;
}

Elevated StartElevated(HWND owner, const std::vector<std::string>& args) {
    const std::wstring program = ProgramFile().wstring();
    const std::wstring parameters = WideFromUtf8(CommandLineOf(args));
    SHELLEXECUTEINFOW start{};
    start.cbSize = sizeof start;
    // NOCLOSEPROCESS returns the process handle, NOASYNC finishes the launch before returning, and
    // FLAG_NO_UI leaves error reporting to the returned message.
    start.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    start.hwnd = owner;
    start.lpVerb = L"runas";
    start.lpFile = program.c_str();
    start.lpParameters = parameters.c_str();
    start.nShow = SW_HIDE;
    if (!Api().ShellExecuteExW(&start)) {
        const DWORD code = GetLastError();
        return {nullptr, code == ERROR_CANCELLED
                             ? "Windows' question was answered No, so nothing was changed."
                             : "could not start as administrator: " + SystemMessage(code)};
    }
    if (start.hProcess == nullptr) {
        return {nullptr, "Windows started no process to wait for; press Refresh to see the result"};
    }
    return {start.hProcess, {}};
}

DWORD WaitForExit(HANDLE process) {
    // Blocks the calling thread with no timeout until the process ends.
    WaitForSingleObject(process, INFINITE);
    DWORD status = 0;
    if (!GetExitCodeProcess(process, &status)) {
        // -1 marks an unreadable status; the handle is closed either way.
        status = static_cast<DWORD>(-1);
    }
    CloseHandle(process);
    return status;
}

}  // namespace ostrelle::tool::setup_window

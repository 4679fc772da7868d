// A stand-in for an ASI loader planted in a game folder under a system
// library's name (version.dll, winmm.dll...). Loaded into a process, it
// leaves "<its own file>.loaded" beside itself, holding the path of the
// program it was loaded into, so that a test can tell that, and where.
#include <windows.h>

namespace {

void LeaveMarker(HINSTANCE self) {
    wchar_t marker[MAX_PATH + 16] = {};
    const DWORD length = GetModuleFileNameW(self, marker, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return;
    }
    lstrcatW(marker, L".loaded");
    wchar_t program[MAX_PATH] = {};
    const DWORD programLength = GetModuleFileNameW(nullptr, program, MAX_PATH);
    char programUtf8[MAX_PATH * 3] = {};
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, program, static_cast<int>(programLength),
                                          programUtf8, sizeof programUtf8, nullptr, nullptr);
    const HANDLE file = CreateFileW(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, programUtf8, static_cast<DWORD>(bytes), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        LeaveMarker(self);
    }
    return TRUE;
}

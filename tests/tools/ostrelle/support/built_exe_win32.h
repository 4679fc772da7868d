// The built ostrelle.exe started as a child with pipes for its standard
// handles, in a game folder of built files, for the Windows tests that run
// the program as players do.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "support/build_paths.h"
#include "tools/ostrelle/support/game_folder.h"

namespace tool_testing {

inline constexpr char kPrompt[] = "Press Enter to close this window.";
// A console of the program's own, as Explorer gives it, but without a
// window: under wine without a display, a console window first waits some
// ten seconds for a desktop that never comes. GetConsoleProcessList counts
// alike for both.
inline constexpr DWORD kOwnConsole = CREATE_NO_WINDOW;
inline constexpr DWORD kExitWait = 20000;
// How long ReadUntil waits for text that has not come.
inline constexpr ULONGLONG kReadWait = 60000;

// A game folder of built files: the real Ostrelle.asi, the stand-in host
// library, stand-ins for the game and the loader, and ostrelle.exe itself.
class BuiltGameFolder : public GameFolder {
  public:
    // below: as for GameFolder.
    explicit BuiltGameFolder(const fs::path& below = {}) : GameFolder(OSTRELLE_VERSION, below) {
        Copy(testing_support::kBuiltModule, "Ostrelle.asi");
        Copy(testing_support::kStandinHost, "ScriptHookRDR2.dll");
        Copy(testing_support::kBuiltTool, "ostrelle.exe");
    }

  private:
    void Copy(const char* from, const char* to) {
        fs::copy_file(from, path() / to, fs::copy_options::overwrite_existing);
    }
};

// A started program whose standard input and output are pipes of the test.
class Child {
  public:
    Child(const std::wstring& commandLine, const fs::path& folder, DWORD flags) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE outWrite = nullptr;
        HANDLE inRead = nullptr;
        if (!CreatePipe(&out_, &outWrite, &inherit, 0) || !CreatePipe(&inRead, &in_, &inherit, 0)) {
            ADD_FAILURE() << "CreatePipe failed: " << GetLastError();
            return;
        }
        SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(in_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = inRead;
        startup.hStdOutput = outWrite;
        startup.hStdError = outWrite;
        std::wstring line = commandLine;
        const std::wstring where = folder.wstring();
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                            where.c_str(), &startup, &process_)) {
            ADD_FAILURE() << "CreateProcess failed: " << GetLastError();
        }
        CloseHandle(outWrite);
        CloseHandle(inRead);
    }

    ~Child() {
        if (process_.hProcess != nullptr) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process_.hProcess, 99);
            }
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        CloseInput();
        CloseHandle(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Reads until text has come or the output ends; returns all read so far.
    // A program that asks something else waits for an answer that never
    // comes: after kReadWait the test fails instead of hanging.
    const std::string& ReadUntil(std::string_view text) {
        const ULONGLONG deadline = GetTickCount64() + kReadWait;
        while (output_.find(text) == std::string::npos) {
            DWORD waiting = 0;
            if (!PeekNamedPipe(out_, nullptr, 0, nullptr, &waiting, nullptr)) {
                break;  // the program and all that inherited the pipe have ended
            }
            if (waiting > 0) {
                ReadMore();
            } else if (GetTickCount64() > deadline) {
                ADD_FAILURE() << "no \"" << text << "\" after " << kReadWait << " ms";
                break;
            } else {
                Sleep(10);
            }
        }
        return output_;
    }

    const std::string& ReadAll() {
        while (ReadMore()) {
        }
        return output_;
    }

    void Write(std::string_view bytes) {
        DWORD written = 0;
        WriteFile(in_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }

    void CloseInput() {
        if (in_ != nullptr) {
            CloseHandle(in_);
            in_ = nullptr;
        }
    }

    DWORD Id() const { return process_.dwProcessId; }

    bool Running(DWORD milliseconds) const {
        return WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_TIMEOUT;
    }

    // The exit code, or 999 when the program has not ended in time.
    DWORD Wait() const {
        DWORD code = 999;
        if (WaitForSingleObject(process_.hProcess, kExitWait) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process_.hProcess, &code);
        }
        return code;
    }

  private:
    // False at the end of the output: the program and all that inherited
    // the pipe have ended.
    bool ReadMore() {
        char block[4096];
        DWORD got = 0;
        if (!ReadFile(out_, block, sizeof block, &got, nullptr) || got == 0) {
            return false;
        }
        output_.append(block, got);
        return true;
    }

    PROCESS_INFORMATION process_{};
    HANDLE out_ = nullptr;
    HANDLE in_ = nullptr;
    std::string output_;
};

inline std::wstring Quoted(const fs::path& path) {
    return L"\"" + path.wstring() + L"\"";
}

inline bool Holds(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

}  // namespace tool_testing

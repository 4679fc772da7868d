// The built ostrelle.exe, started as Explorer starts it (a console of its
// own), under a command prompt, and with no console at all; and the doctor on
// the built Ostrelle.asi and the stand-in host library.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "game_folder.h"
#include "pe_version.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::ImageKind;
using tool_testing::GameFolder;

constexpr char kPrompt[] = "Press Enter to close this window.";
// A console of the program's own, as Explorer gives it, but without a
// window: under wine without a display, a console window first waits some
// ten seconds for a desktop that never comes. GetConsoleProcessList counts
// alike for both.
constexpr DWORD kOwnConsole = CREATE_NO_WINDOW;
constexpr DWORD kExitWait = 20000;

// A game folder of built files: the real Ostrelle.asi, the stand-in host
// library, stand-ins for the game and the loader, and ostrelle.exe itself.
class BuiltGameFolder : public GameFolder {
  public:
    BuiltGameFolder() : GameFolder(OSTRELLE_VERSION) {
        Copy(OSTRELLE_ASI, "Ostrelle.asi");
        Copy(OSTRELLE_STANDIN_HOST, "ScriptHookRDR2.dll");
        Copy(OSTRELLE_EXE, "ostrelle.exe");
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
    const std::string& ReadUntil(std::string_view text) {
        while (output_.find(text) == std::string::npos && ReadMore()) {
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

std::wstring Quoted(const fs::path& path) {
    return L"\"" + path.wstring() + L"\"";
}

bool Holds(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// A double-click: alone on a new console, no arguments. It runs doctor on
// its own folder, whatever the current one, and the window stays until Enter.
TEST(DoubleClick, RunsDoctorOnItsFolderAndWaitsForEnter) {
    BuiltGameFolder folder;
    testing_support::TempDir elsewhere;
    Child child(Quoted(folder.path() / "ostrelle.exe"), elsewhere.Path(), kOwnConsole);
    const std::string& shown = child.ReadUntil(kPrompt);
    ASSERT_TRUE(Holds(shown, kPrompt)) << shown;
    EXPECT_TRUE(child.Running(300)) << "the window closed without waiting for Enter";
    child.Write("\r\n");
    EXPECT_EQ(child.Wait(), 0u) << shown;
    EXPECT_TRUE(Holds(shown, "doctor: " + ostrelle::tool::PathText(folder.path()))) << shown;
    EXPECT_TRUE(
        Holds(shown, std::string("Ostrelle.asi        found, version ") + OSTRELLE_VERSION + ".0"))
        << shown;
    EXPECT_TRUE(Holds(shown, "all is well")) << shown;
}

TEST(DoubleClick, EndOfInputEndsTheWait) {
    BuiltGameFolder folder;
    folder.Remove("dinput8.dll");
    Child child(Quoted(folder.path() / "ostrelle.exe"), folder.path(), kOwnConsole);
    child.CloseInput();
    EXPECT_EQ(child.Wait(), 2u);
    const std::string& shown = child.ReadAll();
    EXPECT_TRUE(Holds(shown, "ASI loader          missing")) << shown;
    EXPECT_TRUE(Holds(shown, kPrompt)) << shown;
}

// Started by a command prompt, the console has two processes: the usage, as
// for any command line without a command, and no wait.
TEST(DoubleClick, UnderACommandPromptPrintsTheUsage) {
    BuiltGameFolder folder;
    Child child(L"cmd /c ostrelle.exe", folder.path(), kOwnConsole);
    EXPECT_EQ(child.Wait(), 2u);
    const std::string& shown = child.ReadAll();
    EXPECT_TRUE(Holds(shown, "ostrelle: no command")) << shown;
    EXPECT_TRUE(Holds(shown, "usage: ostrelle doctor")) << shown;
    EXPECT_FALSE(Holds(shown, kPrompt)) << shown;
}

TEST(DoubleClick, WithoutAConsolePrintsTheUsage) {
    BuiltGameFolder folder;
    Child child(Quoted(folder.path() / "ostrelle.exe"), folder.path(), DETACHED_PROCESS);
    EXPECT_EQ(child.Wait(), 2u);
    const std::string& shown = child.ReadAll();
    EXPECT_TRUE(Holds(shown, "usage: ostrelle doctor")) << shown;
    EXPECT_FALSE(Holds(shown, kPrompt)) << shown;
}

// ostrelle.exe doctor on a complete game folder and on an incomplete one.
TEST(DoctorExe, CompleteAndIncompleteFolders) {
    BuiltGameFolder folder;
    testing_support::TempDir elsewhere;
    const std::wstring command =
        Quoted(folder.path() / "ostrelle.exe") + L" doctor " + Quoted(folder.path());
    {
        Child child(command, elsewhere.Path(), 0);
        EXPECT_EQ(child.Wait(), 0u);
        const std::string& shown = child.ReadAll();
        EXPECT_TRUE(Holds(shown, "ScriptHookRDR2.dll  found, with no version resource")) << shown;
        EXPECT_TRUE(Holds(shown, "all is well")) << shown;
    }
    folder.Remove("dinput8.dll");
    folder.Move("Ostrelle.ini", fs::path("scripts") / "Ostrelle.ini");
    {
        Child child(command, elsewhere.Path(), 0);
        EXPECT_EQ(child.Wait(), 2u);
        const std::string& shown = child.ReadAll();
        EXPECT_TRUE(Holds(shown, "missing here, but found in scripts\\Ostrelle.ini")) << shown;
        EXPECT_TRUE(Holds(shown, "2 parts missing or unusable")) << shown;
    }
}

// The version resource as windres writes it, in the module that ships.
TEST(BuiltImages, VersionsAsTheBuildMadeThem) {
    const auto module = ostrelle::tool::ReadImageVersionOfFile(OSTRELLE_ASI);
    ASSERT_TRUE(module.has_value());
    EXPECT_EQ(module->kind, ImageKind::Versioned);
    EXPECT_EQ(module->version, ostrelle::tool::ParseFileVersion(OSTRELLE_VERSION));

    for (const char* unversioned : {OSTRELLE_STANDIN_HOST, OSTRELLE_EXE}) {
        const auto image = ostrelle::tool::ReadImageVersionOfFile(unversioned);
        ASSERT_TRUE(image.has_value()) << unversioned;
        EXPECT_EQ(image->kind, ImageKind::NoVersion) << unversioned;
    }
}

}  // namespace

// The built ostrelle.exe with names outside the ANSI code page: given on a
// wide command line, as Explorer and cmd pass them, and as the folder it is
// double-clicked in.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ostrelle/common/json.h"
#include "ostrelle/common/paths.h"
#include "support/build_paths.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/built_exe_win32.h"
#include "tools/ostrelle/support/header_slip.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::Json;
using ostrelle::tool::PathFromUtf8;
using ostrelle::tool::PathText;
using testing_support::FileNames;
using testing_support::PrintTo;
using testing_support::ReadBytes;
using testing_support::WriteFile;
using tool_testing::BuiltGameFolder;
using tool_testing::Child;
using tool_testing::Holds;
using tool_testing::kFixed;
using tool_testing::kOwnConsole;
using tool_testing::kPrompt;
using tool_testing::kSlip;
using tool_testing::Quoted;

constexpr char kLookalike[] = "[weapons]\r\nList=\r\nWEAPON_REVOLVER_LEMAT\r\n";

// Ü.ini, and Ãœ.ini: Ü's UTF-8 bytes read in the ANSI code page 1252. A
// fix of the one reads, backs up and writes that one alone.
TEST(UnicodeExe, FixKeepsToTheFileNamed) {
    testing_support::TempDir folder;
    const fs::path named = folder.Path() / PathFromUtf8("Ü.ini");
    const fs::path lookalike = folder.Path() / PathFromUtf8("Ãœ.ini");
    WriteFile(named, kSlip);
    WriteFile(lookalike, kLookalike);
    Child child(Quoted(testing_support::kBuiltTool) + L" check --fix \u00DC.ini", folder.Path(), 0);
    const DWORD status = child.Wait();
    const std::string& shown = child.ReadAll();
    EXPECT_EQ(status, 0u) << shown;
    EXPECT_EQ(ReadBytes(named), kFixed);
    EXPECT_EQ(ReadBytes(folder.Path() / PathFromUtf8("Ü.ini.bak")), kSlip);
    EXPECT_EQ(ReadBytes(lookalike), kLookalike);
    EXPECT_EQ(FileNames(folder.Path()), (std::set<std::string>{"Ü.ini", "Ü.ini.bak", "Ãœ.ini"}));
    EXPECT_TRUE(Holds(shown, "backup:   Ü.ini.bak, the original as it was")) << shown;
}

// This process on the console of another for its scope, to start a program
// on it and read what the console shows.
class ConsoleOf {
  public:
    explicit ConsoleOf(DWORD process) {
        FreeConsole();
        // The console comes up a little after the process.
        for (int tries = 0; tries < 100 && !attached_; ++tries) {
            attached_ = AttachConsole(process);
            if (!attached_) {
                Sleep(50);
            }
        }
        EXPECT_TRUE(attached_) << GetLastError();
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        screen_ =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(screen_, INVALID_HANDLE_VALUE) << GetLastError();
    }
    ~ConsoleOf() {
        CloseHandle(screen_);
        FreeConsole();
    }
    ConsoleOf(const ConsoleOf&) = delete;
    ConsoleOf& operator=(const ConsoleOf&) = delete;

    // Runs the command line with the console as its standard output and
    // error; returns its exit code.
    DWORD Run(std::wstring commandLine, const fs::path& folder) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = screen_;
        startup.hStdError = screen_;
        PROCESS_INFORMATION process{};
        const std::wstring where = folder.wstring();
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                            where.c_str(), &startup, &process)) {
            ADD_FAILURE() << "CreateProcess failed: " << GetLastError();
            return 999;
        }
        DWORD code = 999;
        if (WaitForSingleObject(process.hProcess, tool_testing::kExitWait) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.hProcess, &code);
        }
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        return code;
    }

    // The characters of the screen buffer, row after row.
    std::wstring Shown() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(screen_, &info);
        std::wstring cells(static_cast<std::size_t>(info.dwSize.X) * info.dwSize.Y, L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen_, cells.data(), static_cast<DWORD>(cells.size()), {0, 0},
                                    &read);
        cells.resize(read);
        return cells;
    }

  private:
    bool attached_ = false;
    HANDLE screen_ = INVALID_HANDLE_VALUE;
};

// On a console, the names show as they are, whatever its code page: the
// text goes to it as UTF-16. Under the code page 437 of a console, none of
// these letters but Ü would.
TEST(UnicodeExe, ConsoleShowsTheNames) {
    BuiltGameFolder folder(PathFromUtf8("Игры – Ünïcode 🎮"));
    // cmd waits on the pipe it reads commands from, and keeps the console.
    Child owner(L"cmd.exe", folder.path(), kOwnConsole);
    ConsoleOf console(owner.Id());
    const DWORD status =
        console.Run(Quoted(folder.path() / "ostrelle.exe") + L" doctor " + Quoted(folder.path()),
                    folder.path());
    const std::wstring shown = console.Shown();
    EXPECT_EQ(status, 0u);
    EXPECT_NE(shown.find(L"doctor: " + folder.path().wstring()), std::wstring::npos)
        << PathText(fs::path(shown));
    EXPECT_NE(shown.find(L"all is well"), std::wstring::npos) << PathText(fs::path(shown));
}

struct FolderName {
    const char* name;
    const char* utf8;
};

class UnicodeFolderExe : public testing::TestWithParam<FolderName> {
  protected:
    UnicodeFolderExe() : folder_(PathFromUtf8(GetParam().utf8)) {}

    BuiltGameFolder folder_;
    testing_support::TempDir elsewhere_;
};

// Named on the command line: the JSON carries the name as UTF-8, and every
// file in the folder opens, the host's log and the programs' version
// resources among them.
TEST_P(UnicodeFolderExe, DoctorOnTheFolderNamed) {
    folder_.Put("ScriptHookRDR2.log", "[12:00:00] INIT: ok\r\n[12:00:01] ERROR: unknown game\r\n");
    Child child(
        Quoted(folder_.path() / "ostrelle.exe") + L" doctor --json " + Quoted(folder_.path()),
        elsewhere_.Path(), 0);
    const DWORD status = child.Wait();
    const std::string& shown = child.ReadAll();
    EXPECT_EQ(status, 1u) << shown;
    const Json json = Json::parse(shown, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << shown;
    EXPECT_EQ(json["folder"], PathText(folder_.path())) << shown;
    EXPECT_TRUE(Holds(shown, GetParam().utf8)) << shown;
    const Json& ini = json["parts"][4];
    EXPECT_EQ(ini["name"], "Ostrelle.ini") << shown;
    EXPECT_EQ(ini["state"], "found") << shown;
    const Json& module = json["parts"][3];
    EXPECT_EQ(module["file"], "Ostrelle.asi") << shown;
    EXPECT_EQ(module["image"], "pe") << shown;
    EXPECT_EQ(module["version"], OSTRELLE_VERSION ".0") << shown;
    EXPECT_EQ(json["hostLog"]["readable"], true) << shown;
    EXPECT_EQ(json["hostLog"]["failure"]["line"], 2) << shown;
    EXPECT_EQ(json["missing"], 0) << shown;
}

// Double-clicked in the folder.
TEST_P(UnicodeFolderExe, DoubleClickInTheFolder) {
    Child child(Quoted(folder_.path() / "ostrelle.exe"), elsewhere_.Path(), kOwnConsole);
    const std::string& shown = child.ReadUntil(kPrompt);
    ASSERT_TRUE(Holds(shown, kPrompt)) << shown;
    child.Write("\r\n");
    EXPECT_EQ(child.Wait(), 0u) << shown;
    EXPECT_TRUE(Holds(shown, "doctor: " + PathText(folder_.path()))) << shown;
    EXPECT_TRUE(Holds(shown, "Ostrelle.ini        found")) << shown;
    EXPECT_FALSE(Holds(shown, "cannot be read")) << shown;
    EXPECT_TRUE(Holds(shown, "all is well")) << shown;
}

INSTANTIATE_TEST_SUITE_P(Table, UnicodeFolderExe,
                         testing::Values(FolderName{"Latin", "Jeux Ünïcode"},
                                         FolderName{"Cyrillic", "Игры"},
                                         FolderName{"Dashes", "RDR2 – Mods — neu"},
                                         FolderName{"BeyondSixteenBits", "Spiele 🎮"}),
                         testing_support::CaseName());

}  // namespace

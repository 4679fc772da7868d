// install and uninstall on Windows: a module the running game holds is left
// alone with one clear message, and ostrelle.exe goes beside the game.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "ostrelle/files/pe_version.h"
#include "ostrelle/install/install.h"
#include "support/build_paths.h"
#include "support/held_file_win32.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/game_folder.h"
#include "tools/ostrelle/support/install_modules.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::ActionName;
using ostrelle::tool::InstallReport;
using ostrelle::tool::InstallRequest;
using testing_support::FileNames;
using testing_support::HeldFile;
using testing_support::ReadBytes;
using tool_testing::GameFolder;
using tool_testing::kNewModule;
using tool_testing::kOldModule;
using tool_testing::Pe;

const std::string kTool = Pe({{2, 3, 4, 0}}) + "tool";

class InstallOnWindows : public testing::Test {
  protected:
    InstallOnWindows() {
        Write("Ostrelle.asi", kNewModule);
        Write("Ostrelle.ini", tool_testing::kCleanIni);
        Write("ostrelle.exe", kTool);
        game_.Put("Ostrelle.asi", kOldModule);
    }

    void Write(const char* name, std::string_view bytes) {
        testing_support::WriteFile(package_.Path() / name, bytes);
    }

    InstallRequest Request() const {
        InstallRequest request;
        request.game = game_.path();
        request.package.folder = package_.Path();
        request.package.tool = package_.Path() / "ostrelle.exe";
        request.package.toolVersion = tool_testing::kToolVersion;
        return request;
    }

    InstallReport Run(bool uninstall) const {
        return uninstall ? ostrelle::tool::Uninstall(ostrelle::tool::SystemFileAccess(),
                                                     ostrelle::tool::SystemFileWriter(), Request())
                         : ostrelle::tool::Install(ostrelle::tool::SystemFileAccess(),
                                                   ostrelle::tool::SystemFileWriter(), Request());
    }

    std::map<std::string, std::string> Actions(const InstallReport& run) const {
        std::map<std::string, std::string> actions;
        for (const auto& file : run.files) {
            actions[file.name] = ActionName(file.action);
        }
        return actions;
    }

    GameFolder game_;
    testing_support::TempDir package_;
};

TEST_F(InstallOnWindows, CopiesTheToolBesideTheGameAndLeavesItWhenTheSame) {
    using ostrelle::tool::Install;
    const InstallReport first =
        Install(ostrelle::tool::SystemFileAccess(), ostrelle::tool::SystemFileWriter(), Request());
    EXPECT_EQ(first.error, "");
    EXPECT_EQ(Actions(first).at("ostrelle.exe"), "copied");
    EXPECT_EQ(ReadBytes(game_.path() / "ostrelle.exe"), kTool);

    const InstallReport again =
        Install(ostrelle::tool::SystemFileAccess(), ostrelle::tool::SystemFileWriter(), Request());
    EXPECT_EQ(Actions(again), (std::map<std::string, std::string>{{"Ostrelle.asi", "unchanged"},
                                                                  {"Ostrelle.ini", "kept"},
                                                                  {"ostrelle.exe", "unchanged"}}));

    Write("ostrelle.exe", kTool + "newer");
    const InstallReport newer =
        Install(ostrelle::tool::SystemFileAccess(), ostrelle::tool::SystemFileWriter(), Request());
    EXPECT_EQ(Actions(newer).at("ostrelle.exe"), "replaced");
    EXPECT_EQ(ReadBytes(game_.path() / "ostrelle.exe"), kTool + "newer");
}

// Held as a game holds the modules it loaded: without write or delete
// sharing. Neither command touches any file then.
TEST_F(InstallOnWindows, AModuleInUseIsRefusedWithNothingChanged) {
    const auto names = FileNames(game_.path());
    for (const bool uninstall : {false, true}) {
        SCOPED_TRACE(uninstall ? "uninstall" : "install");
        HeldFile held(game_.path() / "Ostrelle.asi", FILE_SHARE_READ);
        const InstallReport run =
            uninstall ? ostrelle::tool::Uninstall(ostrelle::tool::SystemFileAccess(),
                                                  ostrelle::tool::SystemFileWriter(), Request())
                      : ostrelle::tool::Install(ostrelle::tool::SystemFileAccess(),
                                                ostrelle::tool::SystemFileWriter(), Request());
        EXPECT_NE(run.error.find("close the game first"), std::string::npos) << run.error;
        EXPECT_EQ(run.ExitStatus(), 3);
        EXPECT_TRUE(run.files.empty());
        EXPECT_EQ(FileNames(game_.path()), names);
        EXPECT_EQ(ReadBytes(game_.path() / "Ostrelle.asi"), kOldModule);
    }
}

// Windows gives "Access is denied" for a read-only file as for a missing
// permission, and a sharing violation for a file held open: each is told
// apart, and the advice fits it. Nothing is changed.
TEST_F(InstallOnWindows, SaysWhyAFileCannotBeChanged) {
    const fs::path module = game_.path() / "Ostrelle.asi";
    const auto names = FileNames(game_.path());
    for (const bool uninstall : {false, true}) {
        SCOPED_TRACE(uninstall ? "uninstall" : "install");
        ASSERT_TRUE(SetFileAttributesW(module.c_str(), FILE_ATTRIBUTE_READONLY));
        const InstallReport readOnly = Run(uninstall);
        SetFileAttributesW(module.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_NE(readOnly.error.find("Ostrelle.asi is read-only"), std::string::npos)
            << readOnly.error;
        EXPECT_NE(readOnly.error.find("clear Read-only"), std::string::npos) << readOnly.error;
        EXPECT_EQ(readOnly.ExitStatus(), 3);

        // Held without any sharing, it cannot even be read to compare.
        {
            HeldFile held(module, 0);
            const InstallReport inUse = Run(uninstall);
            EXPECT_NE(inUse.error.find("is in use"), std::string::npos) << inUse.error;
            EXPECT_NE(inUse.error.find("close the game first"), std::string::npos) << inUse.error;
            EXPECT_EQ(inUse.error.find("permission"), std::string::npos) << inUse.error;
        }
        EXPECT_EQ(FileNames(game_.path()), names);
        EXPECT_EQ(ReadBytes(module), kOldModule);
    }
}

// A game folder another program holds open without sharing cannot be listed.
TEST_F(InstallOnWindows, SaysTheGameFolderIsHeld) {
    const HANDLE folder = CreateFileW(game_.path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE) << GetLastError();
    const InstallReport run = Run(false);
    CloseHandle(folder);
    EXPECT_NE(run.error.find("is held open by another program"), std::string::npos) << run.error;
    EXPECT_EQ(run.error.find("Permission denied"), std::string::npos) << run.error;
    EXPECT_EQ(ReadBytes(game_.path() / "Ostrelle.asi"), kOldModule);
}

// As the running game maps the module it loaded: the new one takes its name,
// the old one stays as Ostrelle.asi.old until it is free, and the next run
// removes it.
TEST_F(InstallOnWindows, TheOldModuleAMappingKeepsIsLeftRecognisably) {
    const fs::path module = game_.path() / "Ostrelle.asi";
    // Only a loadable image maps as the game maps it.
    game_.Put("Ostrelle.asi", ReadBytes(testing_support::kBuiltModule));
    // The built module names itself in its version resource.
    EXPECT_EQ(ostrelle::tool::ReadImageVersionOfFile(ostrelle::tool::SystemFileAccess(), module)
                  ->productName,
              "Ostrelle");
    const HANDLE file = CreateFileW(module.c_str(), GENERIC_READ | GENERIC_EXECUTE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    const HANDLE mapping =
        CreateFileMappingW(file, nullptr, PAGE_READONLY | SEC_IMAGE, 0, 0, nullptr);
    CloseHandle(file);
    ASSERT_NE(mapping, nullptr) << GetLastError();
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    CloseHandle(mapping);
    ASSERT_NE(view, nullptr) << GetLastError();

    const InstallReport run = Run(false);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(Actions(run).at("Ostrelle.asi"), "replaced");
    EXPECT_EQ(ReadBytes(module), kNewModule);
    const auto names = FileNames(game_.path());
    for (const std::string& name : names) {
        EXPECT_FALSE(name.ends_with(".tmp")) << name;
    }
    // Windows and wine keep a mapped file from being removed.
    ASSERT_EQ(names.count("Ostrelle.asi.old"), 1u);
    EXPECT_EQ(Actions(run).at("Ostrelle.asi.old"), "left");
    EXPECT_NE(ostrelle::tool::FormatInstall(run).find("Ostrelle.asi.old  left: the old file"),
              std::string::npos)
        << ostrelle::tool::FormatInstall(run);
    ASSERT_TRUE(run.doctor.has_value());
    EXPECT_NE(ostrelle::tool::FormatDoctor(*run.doctor).find("Ostrelle.asi.old is the old"),
              std::string::npos);

    UnmapViewOfFile(view);
    const InstallReport again = Run(false);
    EXPECT_EQ(FileNames(game_.path()).count("Ostrelle.asi.old"), 0u);
    EXPECT_EQ(Actions(again).at("Ostrelle.asi.old"), "removed");
}

}  // namespace

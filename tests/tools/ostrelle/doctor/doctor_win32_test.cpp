// The built ostrelle.exe, started as Explorer starts it (a console of its
// own), under a command prompt, and with no console at all; and the doctor on
// the built Ostrelle.asi and the stand-in host library.
#include <gtest/gtest.h>

#include <string>

#include "ostrelle/files/pe_version.h"
#include "support/build_paths.h"
#include "tools/ostrelle/support/built_exe_win32.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::ImageKind;
using ostrelle::tool::SystemFileAccess;
using tool_testing::BuiltGameFolder;
using tool_testing::Child;
using tool_testing::Holds;
using tool_testing::kOwnConsole;
using tool_testing::kPrompt;
using tool_testing::Quoted;

// A double-click: alone on a new console, no arguments. It runs doctor on
// its own folder, whatever the current one, and the window stays until Enter.
TEST(DoubleClickExe, RunsDoctorOnItsFolderAndWaitsForEnter) {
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

TEST(DoubleClickExe, EndOfInputEndsTheWait) {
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
TEST(DoubleClickExe, UnderACommandPromptPrintsTheUsage) {
    BuiltGameFolder folder;
    Child child(L"cmd /c ostrelle.exe", folder.path(), kOwnConsole);
    EXPECT_EQ(child.Wait(), 2u);
    const std::string& shown = child.ReadAll();
    EXPECT_TRUE(Holds(shown, "ostrelle: no command")) << shown;
    EXPECT_TRUE(Holds(shown, "usage: ostrelle doctor")) << shown;
    EXPECT_FALSE(Holds(shown, kPrompt)) << shown;
}

TEST(DoubleClickExe, WithoutAConsolePrintsTheUsage) {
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
    const auto module =
        ostrelle::tool::ReadImageVersionOfFile(SystemFileAccess(), testing_support::kBuiltModule);
    ASSERT_TRUE(module.has_value());
    EXPECT_EQ(module->kind, ImageKind::Versioned);
    EXPECT_EQ(module->version, ostrelle::tool::ParseFileVersion(OSTRELLE_VERSION));

    for (const char* unversioned : {testing_support::kStandinHost, testing_support::kBuiltTool}) {
        const auto image = ostrelle::tool::ReadImageVersionOfFile(SystemFileAccess(), unversioned);
        ASSERT_TRUE(image.has_value()) << unversioned;
        EXPECT_EQ(image->kind, ImageKind::NoVersion) << unversioned;
    }
}

}  // namespace

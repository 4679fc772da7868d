// The built ostrelle.exe, started as Explorer starts it (a console of its
// own), under a command prompt, and with no console at all; the doctor on
// the built Ostrelle.asi and the stand-in host library; and what the shipped
// programs tell Windows of themselves: version, manifest, subsystem.
#include <gtest/gtest.h>

#include <cstring>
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

// The version resource as windres writes it, in the module and the programs
// that ship; the stand-in host has none.
TEST(BuiltImages, VersionsAsTheBuildMadeThem) {
    for (const char* shipped : {testing_support::kBuiltModule, testing_support::kBuiltTool,
                                testing_support::kBuiltSetupWindow}) {
        const auto image = ostrelle::tool::ReadImageVersionOfFile(SystemFileAccess(), shipped);
        ASSERT_TRUE(image.has_value()) << shipped;
        EXPECT_EQ(image->kind, ImageKind::Versioned) << shipped;
        EXPECT_EQ(image->version, ostrelle::tool::ParseFileVersion(OSTRELLE_VERSION)) << shipped;
        EXPECT_EQ(image->productName, "Ostrelle") << shipped;
    }
    const auto host =
        ostrelle::tool::ReadImageVersionOfFile(SystemFileAccess(), testing_support::kStandinHost);
    ASSERT_TRUE(host.has_value());
    EXPECT_EQ(host->kind, ImageKind::NoVersion);
}

// A program's application manifest, as Windows finds it: resource type
// RT_MANIFEST, id 1. Empty when it has none.
std::string BuiltManifestOf(const char* program) {
    const HMODULE image = LoadLibraryExW(fs::path(program).c_str(), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (image == nullptr) {
        return {};
    }
    // RT_MANIFEST, whose macro is of the ANSI kind without UNICODE defined.
    const HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    const HGLOBAL loaded = found != nullptr ? LoadResource(image, found) : nullptr;
    std::string manifest;
    if (loaded != nullptr) {
        manifest.assign(static_cast<const char*>(LockResource(loaded)),
                        SizeofResource(image, found));
    }
    FreeLibrary(image);
    return manifest;
}

// Both programs ask for no elevation, name Windows 10 and 11, and take long
// paths.
TEST(BuiltImages, TheProgramsCarryTheirManifests) {
    for (const char* program : {testing_support::kBuiltTool, testing_support::kBuiltSetupWindow}) {
        const std::string manifest = BuiltManifestOf(program);
        ASSERT_FALSE(manifest.empty()) << program;
        EXPECT_TRUE(Holds(manifest, "level=\"asInvoker\"")) << manifest;
        EXPECT_TRUE(Holds(manifest, "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"))
            << manifest;
        EXPECT_TRUE(Holds(manifest, ">true</longPathAware>")) << manifest;
    }
}

// The window draws with the common controls' version 6, the visual styles,
// and at each monitor's DPI.
TEST(BuiltImages, TheWindowAsksForTheCommonControlsAndPerMonitorDpi) {
    const std::string manifest = BuiltManifestOf(testing_support::kBuiltSetupWindow);
    EXPECT_TRUE(Holds(manifest, "name=\"Microsoft.Windows.Common-Controls\"")) << manifest;
    EXPECT_TRUE(Holds(manifest, "version=\"6.0.0.0\"")) << manifest;
    EXPECT_TRUE(Holds(manifest, "PerMonitorV2")) << manifest;
}

// The subsystem in the PE optional header: a console of its own for the
// command line, none for the window.
WORD BuiltSubsystemOf(const char* program) {
    const std::string bytes = testing_support::ReadBytes(program);
    IMAGE_DOS_HEADER dos{};
    IMAGE_NT_HEADERS64 nt{};
    if (bytes.size() < sizeof dos) {
        return 0;
    }
    std::memcpy(&dos, bytes.data(), sizeof dos);
    const auto at = static_cast<std::size_t>(dos.e_lfanew);
    if (dos.e_magic != IMAGE_DOS_SIGNATURE || bytes.size() < at + sizeof nt) {
        return 0;
    }
    std::memcpy(&nt, bytes.data() + at, sizeof nt);
    return nt.Signature == IMAGE_NT_SIGNATURE ? nt.OptionalHeader.Subsystem : 0;
}

TEST(BuiltImages, TheWindowIsAGuiProgramAndTheToolAConsoleOne) {
    EXPECT_EQ(BuiltSubsystemOf(testing_support::kBuiltSetupWindow), IMAGE_SUBSYSTEM_WINDOWS_GUI);
    EXPECT_EQ(BuiltSubsystemOf(testing_support::kBuiltTool), IMAGE_SUBSYSTEM_WINDOWS_CUI);
}

}  // namespace

// Install and uninstall on files in memory, where a test says what the system
// would: a module held by the running game, marked read-only, denied to this
// account, or written by another program while it is replaced.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "ostrelle/common/paths.h"
#include "ostrelle/install/install.h"
#include "ostrelle/platform/memory_file_access.h"
#include "ostrelle/platform/memory_file_writer.h"
#include "support/case_names.h"
#include "tools/ostrelle/support/install_modules.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::InstallReport;
using ostrelle::tool::InstallRequest;
using ostrelle::tool::Intent;
using ostrelle::tool::MemoryFileAccess;
using ostrelle::tool::MemoryFileWriter;
using ostrelle::tool::Obstacle;
using testing_support::PrintTo;

// Paths in the in-memory file system. The game folder holds no Ostrelle.ini at the start.
constexpr char kMemoryGame[] = "/game";
constexpr char kMemoryPackage[] = "/package";
constexpr char kMemoryModule[] = "/game/Ostrelle.asi";
constexpr char kMemoryTool[] = "/game/ostrelle.exe";
constexpr char kMemoryShippedIni[] = "[General]\nENABLED=1\n";
// These obstacle texts are passed to Obstruct. kMayNotChange and the held-open folder message
// quote them back in brackets.
constexpr char kInUse[] =
    "The process cannot access the file because it is being used by another process. (32)";
constexpr char kDenied[] = "Access is denied. (5)";

enum class Command : std::uint8_t { Install, Uninstall };

// A game folder with an older module and tool in it, and a package with newer
// ones.
class InMemoryInstall {
  public:
    // Builds the starting state: the game executable, an older module and an older tool in /game,
    // and a newer module, the shipped ini and a newer tool in /package.
    InMemoryInstall() {
        files.AddFile("/game/RDR2.exe", tool_testing::Pe({{1, 0, 1491, 50}}));
        files.AddFile(kMemoryModule, tool_testing::kOldModule);
        files.AddFile("/package/Ostrelle.asi", tool_testing::kNewModule);
        files.AddFile("/package/Ostrelle.ini", kMemoryShippedIni);
        files.AddFile(kMemoryTool, "the tool before");
        files.AddFile("/package/ostrelle.exe", "the tool now");
    }

    // Install and uninstall get the same request, which names the package's tool; the ToolInUse
    // case expects an error about /game's ostrelle.exe from this request.
    InstallReport Run(Command command) {
        InstallRequest request;
        request.game = kMemoryGame;
        request.package.folder = kMemoryPackage;
        request.package.toolVersion = tool_testing::kToolVersion;
        request.package.tool = "/package/ostrelle.exe";
        return command == Command::Install ? ostrelle::tool::Install(files, writer, request)
                                           : ostrelle::tool::Uninstall(files, writer, request);
    }

    // name → bytes of every file in a folder: what a refusal must leave alone.
    std::map<std::string, std::optional<std::string>> FolderBytes(const fs::path& folder) {
        // Comparing the maps taken before and after a run catches a file added, removed or changed
        // in the folder.
        std::map<std::string, std::optional<std::string>> bytes;
        for (const auto& entry : files.ListFolder(folder).entries) {
            // PathText turns the entry's name into the key, and ReadWhole reads it through the
            // same in-memory files the run uses.
            bytes[ostrelle::tool::PathText(entry.name)] = files.ReadWhole(folder / entry.name);
        }
        return bytes;
    }

    // writer is declared after files and built on it, so members initialize in that order.
    // Swapping the two declarations would give the writer a files object not yet constructed.
    MemoryFileAccess files;
    MemoryFileWriter writer{files};
};

// arrange sets the obstruction before the snapshot is taken, and error is the exact message
// expected.
struct ObstructedCase {
    const char* name;
    Command command;
    void (*arrange)(MemoryFileAccess& files, MemoryFileWriter& writer);
    const char* error;
};

class ObstructedInMemory : public testing::TestWithParam<ObstructedCase> {};

// What stands in the way is found before anything is written, and worded.
TEST_P(ObstructedInMemory, IsRefusedWithNothingChanged) {
    const ObstructedCase& c = GetParam();
    InMemoryInstall folder;
    c.arrange(folder.files, folder.writer);
    // Taken after arrange, so only changes made by the run show in the comparison.
    const auto before = folder.FolderBytes(kMemoryGame);

    const InstallReport run = folder.Run(c.command);

    EXPECT_EQ(run.error, c.error);
    // Every refusal gives exit status 3 and reports no file entries.
    EXPECT_EQ(run.ExitStatus(), 3);
    EXPECT_TRUE(run.files.empty());
    EXPECT_EQ(folder.FolderBytes(kMemoryGame), before);
}

void ModuleInUse(MemoryFileAccess&, MemoryFileWriter& writer) {
    // Registers an in-use obstacle for replacing the module. Both the install and the uninstall
    // case use it and expect the same close-the-game message.
    writer.Obstruct(kMemoryModule, Intent::Replace, {Obstacle::InUse, kInUse});
}

// The module could be replaced, but the tool after it could not: neither is.
void ToolInUse(MemoryFileAccess&, MemoryFileWriter& writer) {
    writer.Obstruct(kMemoryTool, Intent::Replace, {Obstacle::InUse, kInUse});
}

void ModuleReadOnly(MemoryFileAccess&, MemoryFileWriter& writer) {
    // The read-only text is not quoted in the expected messages. These word read-only themselves,
    // saying "replaced" for install and "removed" for uninstall.
    writer.Obstruct(kMemoryModule, Intent::Replace,
                    {Obstacle::ReadOnly, "the Read-only attribute is set"});
}

void ModuleDenied(MemoryFileAccess&, MemoryFileWriter& writer) {
    // The denied text is quoted in kMayNotChange, while kCloseTheGame does not quote the in-use
    // text.
    writer.Obstruct(kMemoryModule, Intent::Replace, {Obstacle::AccessDenied, kDenied});
}

// The game maps the module without sharing it, so it cannot even be read.
void ModuleUnreadableInUse(MemoryFileAccess& files, MemoryFileWriter& writer) {
    // The module is both unreadable and obstructed for Read, and the expected message is the same
    // as for a replace that meets the module in use.
    files.MakeUnreadable(kMemoryModule);
    writer.Obstruct(kMemoryModule, Intent::Read, {Obstacle::InUse, kInUse});
}

void FolderHeldOpen(MemoryFileAccess& files, MemoryFileWriter& writer) {
    // The obstacle is on the game folder itself rather than on a file, and the case runs with
    // Uninstall.
    files.MakeUnreadable(kMemoryGame);
    writer.Obstruct(kMemoryGame, Intent::Read, {Obstacle::InUse, kInUse});
}

void FolderDenied(MemoryFileAccess& files, MemoryFileWriter& writer) {
    // Used with Install. Its expected message is the only one in the table without the "nothing
    // was changed" ending.
    files.MakeUnreadable(kMemoryGame);
    writer.Obstruct(kMemoryGame, Intent::Read, {Obstacle::AccessDenied, kDenied});
}

// Both messages are shared by an install and an uninstall case, since the same obstacle gets the
// same words under either command.
constexpr char kCloseTheGame[] =
    "Ostrelle.asi is in use, most likely by the running game: close the game first, then run "
    "ostrelle again; nothing was changed";
constexpr char kMayNotChange[] =
    "this account may not change Ostrelle.asi (Access is denied. (5)): give it the permission "
    "(on Windows: the file's Properties, Security), or run ostrelle as an account that has it; "
    "nothing was changed";

INSTANTIATE_TEST_SUITE_P(
    Table, ObstructedInMemory,
    testing::Values(
        ObstructedCase{"InstallModuleInUse", Command::Install, ModuleInUse, kCloseTheGame},
        ObstructedCase{"UninstallModuleInUse", Command::Uninstall, ModuleInUse, kCloseTheGame},
        ObstructedCase{"InstallToolInUse", Command::Install, ToolInUse,
                       "ostrelle.exe is in use, most likely by the running game: close the game "
                       "first, then run ostrelle again; nothing was changed"},
        ObstructedCase{"InstallModuleReadOnly", Command::Install, ModuleReadOnly,
                       "Ostrelle.asi is read-only, so it cannot be replaced: right-click it in "
                       "Explorer, choose Properties, clear Read-only and press OK, then run "
                       "ostrelle again; nothing was changed"},
        ObstructedCase{"UninstallModuleReadOnly", Command::Uninstall, ModuleReadOnly,
                       "Ostrelle.asi is read-only, so it cannot be removed: right-click it in "
                       "Explorer, choose Properties, clear Read-only and press OK, then run "
                       "ostrelle again; nothing was changed"},
        ObstructedCase{"InstallModuleDenied", Command::Install, ModuleDenied, kMayNotChange},
        ObstructedCase{"UninstallModuleDenied", Command::Uninstall, ModuleDenied, kMayNotChange},
        ObstructedCase{"InstallModuleUnreadableInUse", Command::Install, ModuleUnreadableInUse,
                       kCloseTheGame},
        ObstructedCase{"UninstallFolderHeldOpen", Command::Uninstall, FolderHeldOpen,
                       "the game folder /game is held open by another program (The process "
                       "cannot access the file because it is being used by another process. "
                       "(32)): close the game, and programs that look into the folder, then run "
                       "ostrelle again; nothing was changed"},
        ObstructedCase{"InstallFolderDenied", Command::Install, FolderDenied,
                       "this account may not look into the game folder /game (Access is denied. "
                       "(5)): give it the permission, or run ostrelle as an account that has "
                       "it"}),
    testing_support::CaseName());

// The replace itself goes wrong after every check passed: the module stays as
// the other program left it, and no new copy is left beside it.
struct ReplaceCase {
    const char* name;
    // arrange gets only the writer, because these failures happen during the write itself, after
    // the checks have passed.
    void (*arrange)(MemoryFileWriter& writer);
    const char* error;
    const char* module;  // what the game folder's Ostrelle.asi holds after; null: the old one
};

class ReplaceInMemory : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceInMemory, LeavesTheModuleAsItWas) {
    const ReplaceCase& c = GetParam();
    InMemoryInstall folder;
    c.arrange(folder.writer);

    const InstallReport run = folder.Run(Command::Install);

    EXPECT_EQ(run.error, c.error);
    EXPECT_EQ(run.ExitStatus(), 3);
    // A null module expects the old module's bytes. ChangedWhileReplaced expects the other
    // program's bytes instead.
    EXPECT_EQ(folder.files.ReadWhole(kMemoryModule),
              c.module ? std::string(c.module) : tool_testing::kOldModule);
    // Drops every name except the module's. Erasing an absent key does nothing, so Ostrelle.ini
    // goes whether or not the run copied it, and a size of 1 means no other file was left in
    // /game.
    auto names = folder.FolderBytes(kMemoryGame);
    names.erase("RDR2.exe");
    names.erase("Ostrelle.ini");
    names.erase("ostrelle.exe");
    EXPECT_EQ(names.size(), 1u) << names.rbegin()->first;
}

// WriteMeanwhile puts these bytes into the module during the replace, and they are also what the
// module should hold afterwards.
constexpr char kSavedMeanwhile[] = "another program's bytes";

INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceInMemory,
    testing::Values(
        ReplaceCase{
            "ChangedWhileReplaced",
            [](MemoryFileWriter& writer) { writer.WriteMeanwhile(kMemoryModule, kSavedMeanwhile); },
            "Ostrelle.asi changed while it was being replaced; run ostrelle again",
            kSavedMeanwhile},
        ReplaceCase{
            "ReplaceFails",
            [](MemoryFileWriter& writer) { writer.FailWrites(kMemoryModule, "the disk is full"); },
            "cannot replace Ostrelle.asi: the disk is full", nullptr}),
    testing_support::CaseName());

}  // namespace

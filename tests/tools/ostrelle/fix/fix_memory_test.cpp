// Fixing a file in memory, where a test says what the system would: the file
// read-only, denied to this account, held by another program, or written by
// one while the fix runs. The advice is the fix's own words for each.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ostrelle/fix/fix_file.h"
#include "ostrelle/platform/memory_file_access.h"
#include "ostrelle/platform/memory_file_writer.h"
#include "support/case_names.h"

namespace {

using ostrelle::tool::FixOutcome;
using ostrelle::tool::Intent;
using ostrelle::tool::MemoryFileAccess;
using ostrelle::tool::MemoryFileWriter;
using ostrelle::tool::Obstacle;
using ostrelle::tool::Permissions;
using ostrelle::tool::Unwritable;
using ostrelle::tool::WriteBar;
using testing_support::PrintTo;

// A lower-case header is the one slip here; the fix turns kSlip into kFixed.
constexpr char kHeaderSlip[] = "[weapons]\nList=\nWEAPON_RIFLE_BOLTACTION\n";
constexpr char kHeaderFixed[] = "[Weapons]\nList=\nWEAPON_RIFLE_BOLTACTION\n";
// Differs from both texts above, so a case can tell whose bytes the file kept.
constexpr char kOtherProgramsSave[] = "[Weapons]\nList=\nWEAPON_BOW\n";

struct MemoryFixCase {
    const char* name;
    const char* file;
    // Tells the in-memory writer, before the fix runs, what the system would refuse or do
    // meanwhile.
    void (*arrange)(MemoryFileWriter& writer, const char* file);
    const char* error;                  // empty when the fix is written
    const char* after;                  // what the file holds after
    // std::nullopt means no FILE.bak may exist after the run.
    std::optional<std::string> backup;  // what FILE.bak holds, when it is there
};

class FixInMemory : public testing::TestWithParam<MemoryFixCase> {};

TEST_P(FixInMemory, EndsAsTheSystemAllows) {
    const MemoryFixCase& c = GetParam();
    MemoryFileAccess files;
    files.AddFile(c.file, kHeaderSlip);
    MemoryFileWriter writer(files);
    // The arrangement must come before the fix, as the writer answers from it during the run.
    c.arrange(writer, c.file);

    const FixOutcome run = ostrelle::tool::FixConfiguration(files, writer, c.file).Value();

    EXPECT_EQ(run.error, c.error);
    // Exit status 0 goes with an empty error and 2 with any error.
    EXPECT_EQ(run.ExitStatus(), std::string(c.error).empty() ? 0 : 2);
    EXPECT_EQ(files.ReadWhole(c.file), c.after);
    // Compared as an optional, so a case with no backup fails if one was made.
    EXPECT_EQ(files.ReadWhole(std::string(c.file) + ".bak"), c.backup);
    // In no case may the temporary .fixing file be left behind.
    EXPECT_EQ(files.Kind(std::string(c.file) + ".fixing").kind, ostrelle::tool::FileKind::Missing);
}

// The owner "alice" and the running account "bob" are the names the advice strings quote.
void Refused(MemoryFileWriter& writer, const char* file, WriteBar bar, Permissions permissions) {
    writer.Refuse(file, Unwritable{bar, permissions, "alice", "bob", "Permission denied"});
}

constexpr char kIni[] = "/memory/Ostrelle.ini";
// A path with a blank, to show that the chmod advice quotes the name for the shell.
constexpr char kIniWithBlank[] = "/memory/my game/Ostrelle.ini";

INSTANTIATE_TEST_SUITE_P(
    Table, FixInMemory,
    testing::Values(
        MemoryFixCase{"Writes", kIni, [](MemoryFileWriter&, const char*) {}, "", kHeaderFixed,
                      kHeaderSlip},
        MemoryFixCase{"ReadOnlyByItsBits", kIni,
                      [](MemoryFileWriter& writer, const char* file) {
                          // Mode bits make the advice a chmod command naming the owner.
                          Refused(writer, file, WriteBar::ReadOnly, Permissions::ModeBits);
                      },
                      "/memory/Ostrelle.ini is read-only; nothing was written; to let the fix "
                      "write it, make it writable first, as its owner (alice) or root: chmod u+w "
                      "/memory/Ostrelle.ini",
                      kHeaderSlip, std::nullopt},
        MemoryFixCase{"ReadOnlyNameQuotedForTheShell", kIniWithBlank,
                      [](MemoryFileWriter& writer, const char* file) {
                          Refused(writer, file, WriteBar::ReadOnly, Permissions::ModeBits);
                      },
                      "/memory/my game/Ostrelle.ini is read-only; nothing was written; to let the "
                      "fix write it, make it writable first, as its owner (alice) or root: chmod "
                      "u+w '/memory/my game/Ostrelle.ini'",
                      kHeaderSlip, std::nullopt},
        MemoryFixCase{"OnAReadOnlyFileSystem", kIni,
                      [](MemoryFileWriter& writer, const char* file) {
                          Refused(writer, file, WriteBar::ReadOnlyVolume, Permissions::ModeBits);
                      },
                      "/memory/Ostrelle.ini is on a read-only file system; nothing was written; "
                      "to let the fix write it, copy it where it can be written",
                      kHeaderSlip, std::nullopt},
        MemoryFixCase{"AnotherUsersFile", kIni,
                      [](MemoryFileWriter& writer, const char* file) {
                          Refused(writer, file, WriteBar::AccessDenied, Permissions::ModeBits);
                      },
                      "bob may not write /memory/Ostrelle.ini, which belongs to alice; nothing "
                      "was written; to let the fix write it, run the fix as its owner (alice), "
                      "making it writable first if need be: chmod u+w /memory/Ostrelle.ini",
                      kHeaderSlip, std::nullopt},
        MemoryFixCase{"ReadOnlyAttribute", kIni,
                      [](MemoryFileWriter& writer, const char* file) {
                          // With access lists instead, the same bar gets Explorer's steps rather
                          // than chmod.
                          Refused(writer, file, WriteBar::ReadOnly, Permissions::AccessLists);
                      },
                      "/memory/Ostrelle.ini is read-only; nothing was written; to let the fix "
                      "write it, right-click it in Explorer, choose Properties, clear Read-only "
                      "and press OK",
                      kHeaderSlip, std::nullopt},
        MemoryFixCase{"DeniedByTheAccessList", kIni,
                      [](MemoryFileWriter& writer, const char* file) {
                          Refused(writer, file, WriteBar::AccessDenied, Permissions::AccessLists);
                      },
                      "Windows does not let this account write /memory/Ostrelle.ini; nothing was "
                      "written; to let the fix write it, right-click it in Explorer, choose "
                      "Properties, and on the Security tab give your account the Write "
                      "permission, or run the fix as an account that has it",
                      kHeaderSlip, std::nullopt},
        MemoryFixCase{"InUseByTheRunningGame", kIni,
                      [](MemoryFileWriter& writer, const char* file) {
                          // Only the replace is obstructed, so the backup is already written and
                          // holds the original.
                          writer.Obstruct(file, Intent::Replace,
                                          {Obstacle::InUse, "the file is in use (32)"});
                      },
                      "cannot replace /memory/Ostrelle.ini: the file is in use (32); it is as it "
                      "was, and so is its backup /memory/Ostrelle.ini.bak",
                      kHeaderSlip, kHeaderSlip},
        MemoryFixCase{"ChangedWhileWriting", kIni,
                      [](MemoryFileWriter& writer, const char* file) {
                          // The other program's save lands during the fix, so the file keeps that
                          // save and no backup remains.
                          writer.WriteMeanwhile(file, kOtherProgramsSave);
                      },
                      "/memory/Ostrelle.ini changed while it was being fixed (another program "
                      "wrote it); it keeps that change and nothing was written: run the fix again",
                      kOtherProgramsSave, std::nullopt}),
    testing_support::CaseName());

}  // namespace

// Files held in memory read as a file on disk does: the same length, the same
// bytes in any read size, closed after Close, and each open reading from the
// start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/configuration.h"
#include "config/list_reader.h"
#include "platform/memory_file_system.h"
#include "state/mod_state.h"

namespace {

using ostrelle::InputFile;
using ostrelle::MemoryFileSystem;

std::string ReadInBlocks(InputFile& file, std::size_t blockSize) {
    std::string bytes;
    std::vector<char> block(blockSize);
    while (const std::size_t got = file.Read(block.data(), block.size())) {
        EXPECT_LE(got, blockSize);
        bytes.append(block.data(), got);
    }
    return bytes;
}

class MemoryFileTest : public testing::TestWithParam<std::size_t> {};

TEST_P(MemoryFileTest, ReadsTheBytesWholeInAnyBlockSize) {
    const std::string bytes = std::string("\xEF\xBB\xBF[Weapons]\r\nList=\0A\n", 20) + "\x1A tail";
    MemoryFileSystem files;
    files.Put("Ostrelle.ini", bytes);
    InputFile file = files.Open("Ostrelle.ini");
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Length(), bytes.size());
    EXPECT_EQ(ReadInBlocks(file, GetParam()), bytes);
    EXPECT_EQ(file.Length(), bytes.size()) << "the length does not shrink as the file is read";
    EXPECT_FALSE(file.Failed());
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, MemoryFileTest, testing::Values(1, 3, 26, 4096),
                         [](const auto& info) { return "Block" + std::to_string(info.param); });

TEST(MemoryFileSystemTest, OpensOnlyWhatItHoldsByExactName) {
    MemoryFileSystem files;
    files.Put("Ostrelle.ini", "x");
    EXPECT_FALSE(files.Open("ostrelle.ini").IsOpen());
    EXPECT_FALSE(files.Open("Ostrelle.ini ").IsOpen());
    EXPECT_FALSE(files.Open("").IsOpen());

    files.Put("Ostrelle.ini", "");
    InputFile empty = files.Open("Ostrelle.ini");
    EXPECT_TRUE(empty.IsOpen()) << "an empty file is still a file";
    EXPECT_EQ(empty.Length(), 0u);
    empty.Close();
    EXPECT_FALSE(empty.IsOpen());
    EXPECT_EQ(empty.Length(), std::nullopt);

    files.Remove("Ostrelle.ini");
    EXPECT_FALSE(files.Open("Ostrelle.ini").IsOpen());
}

TEST(MemoryFileSystemTest, AMovedFileReadsOnFromWhereItWas) {
    MemoryFileSystem files;
    files.Put("f", "abcdef");
    InputFile first = files.Open("f");
    char two[2];
    ASSERT_EQ(first.Read(two, 2), 2u);
    InputFile moved = std::move(first);
    EXPECT_FALSE(first.IsOpen());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(ReadInBlocks(moved, 4), "cdef");
    InputFile again = files.Open("f");
    EXPECT_EQ(ReadInBlocks(again, 4), "abcdef") << "each open reads from the start";
}

// The readers' one message goes where the file system sends it, not to the
// process's standard error.
TEST(MemoryFileSystemTest, KeepsTheReadersMessageUntilTaken) {
    MemoryFileSystem files;
    EXPECT_TRUE(ostrelle::ReadListValue("Ostrelle.ini", "Weapons", "List", nullptr, files).empty());
    EXPECT_TRUE(ostrelle::ReadListValue("other.ini", "Weapons", "List", nullptr, files).empty());
    EXPECT_EQ(files.TakeErrorOutput(),
              "Could not open file: Ostrelle.ini\nCould not open file: other.ini\n");
    EXPECT_EQ(files.TakeErrorOutput(), "");
}

// The loader without state gives what the module would store, and stores
// nothing.
TEST(ReadConfigurationTest, ReadsWithoutTouchingTheModulesState) {
    MemoryFileSystem files;
    files.Put(ostrelle::kConfigurationFile,
              "[General]\nenabled = 0\n[Weapons]\nList=WEAPON_A\nWEAPON_B\n");
    ostrelle::ModState = {};
    ostrelle::ModState.weaponNames = {"BEFORE"};
    ostrelle::ModState.cockPending = true;
    ostrelle::ModState.playerPed = 7;

    const ostrelle::Configuration read = ostrelle::ReadConfiguration(files);

    EXPECT_FALSE(read.enabled);
    EXPECT_EQ(read.weaponNames, (std::vector<std::string>{"WEAPON_A", "WEAPON_B"}));
    EXPECT_TRUE(ostrelle::ModState.enabled);
    EXPECT_EQ(ostrelle::ModState.weaponNames, std::vector<std::string>{"BEFORE"});
    EXPECT_TRUE(ostrelle::ModState.cockPending);
    EXPECT_EQ(ostrelle::ModState.playerPed, 7u);
    EXPECT_EQ(files.TakeErrorOutput(), "");
}

// Through the module's file system, the load stores what the pure form reads
// and leaves the per-frame fields alone.
TEST(ReadConfigurationTest, LoadStoresWhatItReads) {
    MemoryFileSystem files;
    files.Put(ostrelle::kConfigurationFile, "[Weapons]\nList=\nWEAPON_C\n");
    ostrelle::FileSystem* const previous = ostrelle::ReplaceModuleFileSystem(&files);
    ostrelle::ModState = {};
    ostrelle::ModState.enabled = false;
    ostrelle::ModState.cockPending = true;

    ostrelle::LoadConfiguration();
    ostrelle::ReplaceModuleFileSystem(previous);

    EXPECT_TRUE(ostrelle::ModState.enabled);
    EXPECT_EQ(ostrelle::ModState.weaponNames, std::vector<std::string>{"WEAPON_C"});
    EXPECT_TRUE(ostrelle::ModState.cockPending);
    EXPECT_EQ(&ostrelle::ModuleFileSystem(), previous);
}

}  // namespace

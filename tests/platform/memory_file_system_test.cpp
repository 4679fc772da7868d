// Files held in memory read as a file on disk does: the same length, the same
// bytes in any read size, closed after Close, and each open reading from the
// start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/list_reader.h"
#include "platform/memory_error_output.h"
#include "platform/memory_file_system.h"

namespace {

using ostrelle::InputFile;
using ostrelle::MemoryFileSystem;

// Appends each block until Read returns 0, and checks that no read gives more than was asked for.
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
    // Taking 20 characters keeps the zero byte that ends that count, where constructing from the
    // pointer alone would stop before it; the appended part brings the total to 26 bytes.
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

// Sizes 1 and 3 split the bytes at many points, 26 is exactly the file's length, and 4096 is
// larger than the whole file.
INSTANTIATE_TEST_SUITE_P(BlockSizes, MemoryFileTest, testing::Values(1, 3, 26, 4096),
                         [](const auto& info) { return "Block" + std::to_string(info.param); });

TEST(MemoryFileSystemTest, OpensOnlyWhatItHoldsByExactName) {
    MemoryFileSystem files;
    files.Put("Ostrelle.ini", "x");
    // Names match exactly: a different case, a trailing space and an empty name all fail to open.
    EXPECT_FALSE(files.Open("ostrelle.ini").IsOpen());
    EXPECT_FALSE(files.Open("Ostrelle.ini ").IsOpen());
    EXPECT_FALSE(files.Open("").IsOpen());

    // A Put on a name already held replaces its bytes.
    files.Put("Ostrelle.ini", "");
    InputFile empty = files.Open("Ostrelle.ini");
    EXPECT_TRUE(empty.IsOpen()) << "an empty file is still a file";
    EXPECT_EQ(empty.Length(), 0u);
    empty.Close();
    EXPECT_FALSE(empty.IsOpen());
    // A closed file has no length at all, unlike the 0 of an open empty file.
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
    // A move leaves the source closed, while the target keeps its position after 2 bytes and so
    // reads "cdef".
    EXPECT_FALSE(first.IsOpen());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(ReadInBlocks(moved, 4), "cdef");
    InputFile again = files.Open("f");
    EXPECT_EQ(ReadInBlocks(again, 4), "abcdef") << "each open reads from the start";
}

// The readers' one message goes where their caller sends it, not to the
// process's standard error.
TEST(MemoryErrorOutputTest, KeepsTheReadersMessageUntilTaken) {
    MemoryFileSystem files;
    ostrelle::MemoryErrorOutput errors;
    EXPECT_TRUE(
        ostrelle::ReadListValue("Ostrelle.ini", "Weapons", "List", nullptr, files, errors).empty());
    EXPECT_TRUE(
        ostrelle::ReadListValue("other.ini", "Weapons", "List", nullptr, files, errors).empty());
    // Each failed open adds one line, and Take hands over everything gathered so far and leaves
    // the store empty.
    EXPECT_EQ(errors.Take(), "Could not open file: Ostrelle.ini\nCould not open file: other.ini\n");
    EXPECT_EQ(errors.Take(), "");
}

}  // namespace

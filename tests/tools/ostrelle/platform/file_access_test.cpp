// The same folder, made on disk and in memory, must read alike through both:
// tests that look at folders in memory then say what the system's files do.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "ostrelle/common/paths.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/memory_file_access.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::EntryKind;
using ostrelle::tool::FileAccess;
using ostrelle::tool::FileKind;
using ostrelle::tool::FolderListing;
using ostrelle::tool::PathFromUtf8;

// Both folders stamp every file with this time, in whole seconds so the disk's finer clock still
// gives back exactly this value, and GivesAFilesSizeTimeAndKind compares Facts' modified time
// against it.
constexpr std::int64_t kModified = 1'700'000'000;  // 2023-11-14, whole seconds
// "[17:46:41] " takes offsets 0 to 10, so ReadRange at offset 11 for 5 bytes gives "INIT:".
constexpr char kLog[] = "[17:46:41] INIT: Started\r\n[17:46:42] FATAL: oops\r\n";

// A folder to read: a file, a Unicode name, a folder with a file in it.
class Folder {
  public:
    virtual ~Folder() = default;
    virtual FileAccess& Access() = 0;
    virtual fs::path Root() const = 0;
    // The same four entries go into both folders: a text file, a non-ASCII name, a file one folder
    // down, and a file of zero bytes.
    void Build() {
        Put("ScriptHookRDR2.log", kLog);
        Put("Ünïcødé ☃.ini", "[Weapons]\n");
        // The length is given because a plain C string would stop at the first null byte and keep
        // only "MZ".
        Put("lml/Ostrelle.asi", std::string("MZ\0\0", 4));
        Put("empty.txt", "");
    }
    virtual void Put(const std::string& name, const std::string& bytes) = 0;
};

class DiskFolder final : public Folder {
  public:
    FileAccess& Access() override { return ostrelle::tool::SystemFileAccess(); }
    fs::path Root() const override { return temp_.Path(); }
    // Parent folders are made first for names like "lml/Ostrelle.asi", and the time is set after
    // writing because writing stamps the current time.
    void Put(const std::string& name, const std::string& bytes) override {
        const fs::path path = Root() / PathFromUtf8(name);
        fs::create_directories(path.parent_path());
        testing_support::WriteFile(path, bytes);
        fs::last_write_time(path, std::chrono::file_clock::from_sys(
                                      std::chrono::sys_seconds(std::chrono::seconds(kModified))));
    }

  private:
    testing_support::TempDir temp_;
};

class MemoryFolder final : public Folder {
  public:
    FileAccess& Access() override { return files_; }
    // A fixed root is enough, since nothing here touches the disk.
    fs::path Root() const override { return "/game"; }
    void Put(const std::string& name, const std::string& bytes) override {
        files_.AddFile(Root() / PathFromUtf8(name), bytes, kModified);
    }

  private:
    ostrelle::tool::MemoryFileAccess files_;
};

// The parameter picks the folder: true builds it on disk, false in memory, and every TEST_P runs
// against both.
class FileAccessTest : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (GetParam()) {
            folder_ = std::make_unique<DiskFolder>();
        } else {
            folder_ = std::make_unique<MemoryFolder>();
        }
        folder_->Build();
    }
    FileAccess& files() { return folder_->Access(); }
    fs::path At(const std::string& name) const { return folder_->Root() / PathFromUtf8(name); }

    std::unique_ptr<Folder> folder_;
};

TEST_P(FileAccessTest, ListsAFolderByNameWithEachEntrysKind) {
    const FolderListing listing = files().ListFolder(folder_->Root());
    ASSERT_TRUE(listing.listed) << listing.error;
    std::vector<std::pair<std::string, EntryKind>> seen;
    for (const auto& entry : listing.entries) {
        seen.emplace_back(ostrelle::tool::PathText(entry.name), entry.kind);
    }
    // The order is byte order of the UTF-8 names: capital 'S' sorts before lowercase letters, and
    // 'Ü' begins with a byte above all ASCII, so it comes last.
    const std::vector<std::pair<std::string, EntryKind>> expected = {
        {"ScriptHookRDR2.log", EntryKind::File},
        {"empty.txt", EntryKind::File},
        {"lml", EntryKind::Folder},
        {"Ünïcødé ☃.ini", EntryKind::File},
    };
    EXPECT_EQ(seen, expected);
    // Listing the subfolder must show only its one file.
    ASSERT_EQ(files().ListFolder(At("lml")).entries.size(), 1u);
}

TEST_P(FileAccessTest, AFolderThatCannotBeListedSaysWhy) {
    // One path does not exist and the other is a file; neither can be listed.
    for (const char* name : {"no such folder", "ScriptHookRDR2.log"}) {
        const FolderListing listing = files().ListFolder(At(name));
        EXPECT_FALSE(listing.listed) << name;
        EXPECT_TRUE(listing.entries.empty()) << name;
        EXPECT_FALSE(listing.error.empty()) << name;
    }
}

TEST_P(FileAccessTest, ReadsWholeFilesAndRangesOfThem) {
    EXPECT_EQ(files().ReadWhole(At("ScriptHookRDR2.log")), kLog);
    EXPECT_EQ(files().ReadWhole(At("Ünïcødé ☃.ini")), "[Weapons]\n");
    EXPECT_EQ(files().ReadWhole(At("empty.txt")), "");
    EXPECT_EQ(files().ReadRange(At("ScriptHookRDR2.log"), 11, 5), "INIT:");
    // At the end a range is what is left, and past it nothing.
    EXPECT_EQ(files().ReadRange(At("lml/Ostrelle.asi"), 1, 100), std::string("Z\0\0", 3));
    // Offset 4 equals the file's size of 4 bytes, so this gives an empty string, not nullopt.
    EXPECT_EQ(files().ReadRange(At("lml/Ostrelle.asi"), 4, 100), "");
    EXPECT_EQ(files().ReadRange(At("lml/Ostrelle.asi"), 1'000'000, 4), "");
}

TEST_P(FileAccessTest, WhatIsNoFileIsNotRead) {
    // A missing path and a folder both give nullopt, which tells them apart from empty.txt, whose
    // read gives an empty string.
    for (const char* name : {"missing.txt", "lml"}) {
        EXPECT_EQ(files().ReadWhole(At(name)), std::nullopt) << name;
        EXPECT_EQ(files().ReadRange(At(name), 0, 4), std::nullopt) << name;
        EXPECT_EQ(files().Facts(At(name)), std::nullopt) << name;
    }
}

TEST_P(FileAccessTest, GivesAFilesSizeTimeAndKind) {
    const auto facts = files().Facts(At("ScriptHookRDR2.log"));
    ASSERT_TRUE(facts.has_value());
    // sizeof counts the array's terminating null, which is not written to the file.
    EXPECT_EQ(facts->size, sizeof kLog - 1);
    EXPECT_EQ(facts->modified, kModified);
    EXPECT_EQ(files().Kind(At("ScriptHookRDR2.log")).kind, FileKind::File);
    EXPECT_EQ(files().Kind(At("lml")).kind, FileKind::Folder);
    EXPECT_EQ(files().Kind(At("missing.txt")).kind, FileKind::Missing);
    EXPECT_FALSE(files().IsSymbolicLink(At("ScriptHookRDR2.log")));
    // A plain file is its own target, so following links keeps its name; a missing path has no
    // target.
    EXPECT_EQ(files().FollowLinks(At("lml/Ostrelle.asi"))->filename(), "Ostrelle.asi");
    EXPECT_EQ(files().FollowLinks(At("missing.txt")), std::nullopt);
}

TEST_P(FileAccessTest, MakesRelativePathsAbsolute) {
    // The relative name need not exist; it only gains a root and keeps its file name.
    const fs::path absolute = files().Absolute("Ostrelle.ini");
    EXPECT_EQ(absolute.filename(), "Ostrelle.ini");
    EXPECT_TRUE(absolute.has_root_directory());
}

// Names the two instances Disk and Memory instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(DiskAndMemory, FileAccessTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Disk" : "Memory");
                         });

// A drive's root is its own parent: adding below it must end.
TEST(MemoryFileAccess, HoldsFilesBelowADrive) {
    ostrelle::tool::MemoryFileAccess files;
    files.AddFile("C:/Games/RDR2/RDR2.exe", "MZ");
    EXPECT_EQ(files.ReadWhole("C:/Games/RDR2/RDR2.exe"), "MZ");
    // Adding a file also makes each folder above it, down to below the drive.
    EXPECT_EQ(files.Kind("C:/Games").kind, FileKind::Folder);
}

TEST(MemoryFileAccess, AnUnreadableFileIsListedButNotRead) {
    ostrelle::tool::MemoryFileAccess files;
    files.AddFile("/game/Ostrelle.ini", "[Weapons]\n");
    // An unreadable file still appears in listings and keeps its kind and size; only reads of its
    // bytes fail.
    files.MakeUnreadable("/game/Ostrelle.ini");
    ASSERT_EQ(files.ListFolder("/game").entries.size(), 1u);
    EXPECT_EQ(files.Kind("/game/Ostrelle.ini").kind, FileKind::File);
    EXPECT_EQ(files.ReadWhole("/game/Ostrelle.ini"), std::nullopt);
    // 10 is the length of "[Weapons]\n": nine characters and the newline.
    EXPECT_EQ(files.Facts("/game/Ostrelle.ini")->size, 10u);
}

}  // namespace

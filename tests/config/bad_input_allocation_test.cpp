// Running out of memory part-way through a read, at every allocation the
// readers make in turn. This binary hooks the global operator new so that,
// once armed, the n-th allocation and every one after it fail, as they do
// when memory is exhausted.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "config/ini_document.h"
#include "config/list_reader.h"
#include "platform/memory_error_output.h"
#include "platform/memory_file_system.h"
#include "support/allocation_hook.h"

namespace {

bool armed = false;
long allocationsLeft = 0;
bool anyFailed = false;

}  // namespace

void testing_support::OnAllocation() {
    if (armed && allocationsLeft-- <= 0) {
        anyFailed = true;
        throw std::bad_alloc();
    }
}

namespace {

using Names = std::vector<std::string>;

// The readers' subject is the bytes, so the files are held in memory.
const std::string kFile = "Ostrelle.ini";

// Fails the allocation after the first `allowed` ones, and all later ones,
// for its scope.
class OutOfMemoryAfter {
  public:
    explicit OutOfMemoryAfter(long allowed) {
        allocationsLeft = allowed;
        anyFailed = false;
        armed = true;
    }
    ~OutOfMemoryAfter() { armed = false; }
    OutOfMemoryAfter(const OutOfMemoryAfter&) = delete;
    OutOfMemoryAfter& operator=(const OutOfMemoryAfter&) = delete;

    bool AnyFailed() const { return anyFailed; }
};

bool IsPrefix(const Names& part, const Names& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// Names too long to be kept inside a string object, and a line longer than
// one read block, so the line buffer grows.
std::string ListFile() {
    std::string bytes = "[Weapons]\nList=WEAPON_REPEATER_CARBINE\n";
    for (int number = 0; number < 40; ++number) {
        bytes += "WEAPON_REPEATER_NUMBER_" + std::to_string(number) + "\n";
    }
    return bytes + std::string(200'000, 'Z') + "\nWEAPON_LAST_OF_THE_LIST\n";
}

TEST(AllocationFailureTest, ListReaderKeepsWhatItGathered) {
    ostrelle::MemoryFileSystem files;
    ostrelle::MemoryErrorOutput errors;
    files.Put(kFile, ListFile());
    const Names whole = ostrelle::ReadListValue(kFile, "Weapons", "List", nullptr, files, errors);
    ASSERT_EQ(whole.size(), 43u);
    for (long allowed = 0;; ++allowed) {
        Names got;
        bool failed = false;
        {
            OutOfMemoryAfter outOfMemory(allowed);
            got = ostrelle::ReadListValue(kFile, "Weapons", "List", nullptr, files, errors);
            failed = outOfMemory.AnyFailed();
        }
        ASSERT_TRUE(IsPrefix(got, whole)) << "after " << allowed << " allocations";
        if (!failed) {
            EXPECT_EQ(got, whole);
            break;
        }
    }
}

using Section = std::vector<std::pair<std::string, std::string>>;

// The sections and keys in order, which is all a document holds besides its
// indexes; those are checked to match.
std::vector<std::pair<std::string, Section>> Contents(const ostrelle::IniDocument& document) {
    std::vector<std::pair<std::string, Section>> contents;
    EXPECT_EQ(document.index.size(), document.entries.size());
    for (const auto& [name, section] : document.entries) {
        EXPECT_EQ(section.index.size(), section.entries.size());
        contents.emplace_back(name, section.entries);
    }
    return contents;
}

ostrelle::IniDocument HeldBefore() {
    ostrelle::IniDocument document;
    document["General"]["ENABLED"] = "1 and a value too long to be kept inside a string object";
    document["Other"]["key"] = "value";
    return document;
}

TEST(AllocationFailureTest, DocumentReaderLeavesTheDocumentAsItWas) {
    ostrelle::MemoryFileSystem files;
    files.Put(kFile, "[General]\nENABLED=0\n[Weapons]\nList=\n" + std::string(200'000, 'Z') +
                         "\n[Other]\nkey=changed\nsecond key=a value much longer than fifteen\n");
    const auto before = Contents(HeldBefore());
    ostrelle::IniDocument whole = HeldBefore();
    ASSERT_TRUE(ostrelle::IniDocumentReader(kFile, files).ReadInto(whole));
    for (long allowed = 0;; ++allowed) {
        ostrelle::IniDocument document = HeldBefore();
        ostrelle::IniDocumentReader reader(kFile, files);
        bool read = false;
        bool failed = false;
        {
            OutOfMemoryAfter outOfMemory(allowed);
            read = reader.ReadInto(document);
            failed = outOfMemory.AnyFailed();
        }
        EXPECT_TRUE(read);
        EXPECT_FALSE(reader.stream.IsOpen());
        if (!failed) {
            EXPECT_EQ(Contents(document), Contents(whole));
            break;
        }
        ASSERT_EQ(Contents(document), before) << "after " << allowed << " allocations";
    }
}

}  // namespace

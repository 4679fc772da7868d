// Bad input that only Linux can make, and what needs a process of its own:
// a file larger than the memory limit, the peak memory of a load, and a file
// that the user may not read.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>

#include "config/bad_input.h"
#include "support/case_names.h"

namespace bad_input {

using testing_support::PrintTo;
namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// Under ASan or TSan, whose shadow memory takes terabytes of address space and
// whose allocator keeps freed blocks, memory limits and peaks mean nothing.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// Opening a FIFO for reading would wait for a writer that never comes.
Outcome Fifo() {
    EXPECT_EQ(::mkfifo("Ostrelle.ini", 0600), 0);
    return {{}, true, kCannotOpen};
}

Outcome SymlinkLoop() {
    std::filesystem::create_symlink("Ostrelle.ini", "Ostrelle.ini");
    return {{}, true, kCannotOpen};
}

const FileCase kPosixCases[] = {
    {"Fifo", Fifo},
    {"SymlinkLoop", SymlinkLoop},
};

INSTANTIATE_TEST_SUITE_P(Posix, BadFileTest, testing::ValuesIn(kPosixCases),
                         testing_support::CaseName());

struct Child {
    int status = 0;
    std::string report;        // what the child wrote back
    long peakResidentKiB = 0;  // the child's own peak
};

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0) {
            return;
        }
        done += static_cast<std::size_t>(wrote);
    }
}

std::string ReadAll(int fd) {
    std::string text;
    char block[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, block, sizeof block)) > 0) {
        text.append(block, static_cast<std::size_t>(got));
    }
    return text;
}

// Runs body in a forked child, which reports through a pipe and exits 0 unless
// body throws. The child must not use test assertions: their failures would
// stay in the child.
Child RunInChild(const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "no fork";
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return {};
    }
    if (pid == 0) {
        ::close(pipeEnds[0]);
        int code = 0;
        std::string report;
        try {
            report = body();
        } catch (const std::exception& error) {
            report = std::string("the child threw: ") + error.what();
            code = 1;
        }
        WriteAll(pipeEnds[1], report);
        ::_exit(code);
    }
    ::close(pipeEnds[1]);
    Child child;
    child.report = ReadAll(pipeEnds[0]);
    ::close(pipeEnds[0]);
    rusage usage{};
    EXPECT_EQ(::wait4(pid, &child.status, 0, &usage), pid);
    child.peakResidentKiB = usage.ru_maxrss;
    return child;
}

bool ExitedCleanly(const Child& child) {
    return WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0;
}

std::string RunFrameAndSummarise(sim::Host& host, ostrelle::MemoryFileSystem* memory) {
    const Frame frame = RunFirstFrame(host, memory);
    return Summary(frame, ostrelle::ModState.weaponNames, ostrelle::ModState.enabled);
}

// Files that only the system's file system can hold are made in a fresh
// folder made current; the others are kept in memory.
class BadInputChildTest : public testing_support::SimTest {
  protected:
    ostrelle::MemoryFileSystem memory;
    testing_support::TempDir dir;
    testing_support::InDirectory inDir{dir.Path()};
};

// A switch and the start of a list, then more than the memory limit allows.
constexpr char kHead[] = "[General]\nENABLED=0\n[Weapons]\nList=\nWEAPON_A\n";

// The rest is one line of zero bytes, never written to disk: the length the
// system gives for the file decides the size of the document reader's buffer.
ostrelle::MemoryFileSystem* SparseGibibyte(ostrelle::MemoryFileSystem&) {
    WriteConfiguration(kHead);
    const int fd = ::open("Ostrelle.ini", O_WRONLY);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, off_t{1024} * kMiB), 0);
    ::close(fd);
    return nullptr;
}

// Small enough to be read in whole, but every key costs the document far more
// than its few bytes, so the memory runs out while the keys go in. Held in
// memory before the limit is set, so the limit is the readers' alone.
ostrelle::MemoryFileSystem* ManyShortKeys(ostrelle::MemoryFileSystem& memory) {
    std::string bytes = std::string(kHead) + "[Keys]\n";
    for (int number = 0; bytes.size() < 48 * kMiB; ++number) {
        bytes += std::to_string(number) + "=\n";
    }
    memory.Put("Ostrelle.ini", std::move(bytes));
    return &memory;
}

// What the process maps already, the test binary and what earlier tests in
// it left behind, stays out of the budget.
bool LimitAddressSpaceGrowth(std::size_t budget) {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    if (!(statm >> pages)) {
        return false;
    }
    const rlim_t limit = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + budget;
    const rlimit addressSpace{limit, limit};
    return ::setrlimit(RLIMIT_AS, &addressSpace) == 0;
}

struct TooLargeCase {
    const char* name;
    // Puts the file in place and returns the memory the module reads it from,
    // or null for a file in the current folder.
    ostrelle::MemoryFileSystem* (*put)(ostrelle::MemoryFileSystem& memory);
};

class FileLargerThanTheMemoryLimitTest : public BadInputChildTest,
                                         public testing::WithParamInterface<TooLargeCase> {};

// Running out of memory is a read error of the reader it hits: the list
// reader keeps the names it read before, the document reader reads nothing,
// so the switch stays on; and the script runs on.
TEST_P(FileLargerThanTheMemoryLimitTest, IsAReadErrorOfTheReaderItHits) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address space limit";
    }
    ostrelle::MemoryFileSystem* const source = GetParam().put(memory);
    const Child child = RunInChild([this, source] {
        if (!LimitAddressSpaceGrowth(256 * kMiB)) {
            return std::string("setrlimit failed");
        }
        return RunFrameAndSummarise(host, source);
    });
    EXPECT_TRUE(ExitedCleanly(child)) << "status " << child.status;
    EXPECT_EQ(child.report, Summary(Outcome{{"WEAPON_A"}, true, ""}));
}

INSTANTIATE_TEST_SUITE_P(Cases, FileLargerThanTheMemoryLimitTest,
                         testing::Values(TooLargeCase{"SparseGibibyte", SparseGibibyte},
                                         TooLargeCase{"ManyShortKeys", ManyShortKeys}),
                         testing_support::CaseName());

// The peak memory of a load grows with the file, by a small multiple of it.
TEST_F(BadInputChildTest, MemoryOfALoadIsBoundedByTheFileSize) {
    constexpr std::size_t kSize = 50 * kMiB;
    std::mt19937_64 random(7);
    std::string bytes(kSize, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
    }
    memory.Put("Ostrelle.ini", std::move(bytes));
    const Child child = RunInChild([this] {
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        const std::string summary = RunFrameAndSummarise(host, &memory);
        return std::to_string(before.ru_maxrss) + " " + summary;
    });
    ASSERT_TRUE(ExitedCleanly(child)) << child.report;
    const long before = std::stol(child.report);
    EXPECT_EQ(child.report.substr(child.report.find(' ') + 1), Summary(Outcome{{}, true, ""}));
    const long growthKiB = child.peakResidentKiB - before;
    RecordProperty("PeakGrowthKiB", std::to_string(growthKiB));
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizers' redzones, quarantine and shadow memory, not the module's, "
                        "would decide the peak";
    }
    EXPECT_LE(growthKiB, static_cast<long>(3 * kSize / 1024)) << "grew by " << growthKiB << " KiB";
}

// As root the permission bits do not stop an open, so the child gives up root
// for the nobody user first.
TEST_F(BadInputChildTest, UnreadableFileCannotBeOpened) {
    WriteConfiguration("[Weapons]\nList=WEAPON_A\n");
    ASSERT_EQ(::chmod("Ostrelle.ini", 0), 0);
    const Child child = RunInChild([this] {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            return std::string("skip: cannot give up root here");
        }
        if (::access("Ostrelle.ini", R_OK) == 0) {
            return std::string("skip: the file stays readable to this user");
        }
        return RunFrameAndSummarise(host, nullptr);
    });
    ASSERT_TRUE(ExitedCleanly(child)) << child.report;
    if (child.report.starts_with("skip: ")) {
        GTEST_SKIP() << child.report.substr(6);
    }
    EXPECT_EQ(child.report, Summary(Outcome{{}, true, kCannotOpen}));
}

}  // namespace
}  // namespace bad_input

// `ostrelle check --fix` where POSIX file systems differ from Windows: links,
// permission bits and owners, and writes that fail for real, even for root.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"
#include "tools/ostrelle/support/header_slip.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileNames;
using testing_support::PrintTo;
using testing_support::ReadBytes;
using tool_testing::Cli;
using tool_testing::kFixed;
using tool_testing::kSlip;

// The file a link names is rewritten, with its backup beside it; the link
// stays a link.
TEST(FixFilePosix, RewritesTheFileALinkNames) {
    testing_support::TempDir folder;
    fs::create_directory(folder.Path() / "game");
    const fs::path real = folder.Write("game/Ostrelle.ini", kSlip);
    const fs::path link = folder.Path() / "Ostrelle.ini";
    fs::create_symlink(real, link);
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"check", "--fix", link.string()}, out, err), 0) << err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), kFixed);
    EXPECT_EQ(ReadBytes(real.string() + ".bak"), kSlip);
    EXPECT_EQ(FileNames(folder.Path()), (std::set<std::string>{"Ostrelle.ini", "game"}));
}

// The fixed file and its backup take the file's permission bits, whatever the
// umask: a private file gets no readable backup.
struct Mode {
    const char* name;
    fs::perms permissions;
};

class KeepsTheFilesPermissions : public testing::TestWithParam<Mode> {};

TEST_P(KeepsTheFilesPermissions, InTheFileAndItsBackup) {
    testing_support::TempDir folder;
    const fs::path file = folder.Write("Ostrelle.ini", kSlip);
    const fs::perms permissions = GetParam().permissions;
    fs::permissions(file, permissions);
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"check", "--fix", file.string()}, out, err), 0) << err;
    EXPECT_EQ(ReadBytes(file), kFixed);
    EXPECT_EQ(fs::status(file).permissions(), permissions);
    EXPECT_EQ(fs::status(file.string() + ".bak").permissions(), permissions);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, KeepsTheFilesPermissions,
    testing::Values(Mode{"OwnersOnly", fs::perms::owner_read | fs::perms::owner_write},
                    Mode{"GroupReadable",
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}),
    testing_support::CaseName());

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

struct stat StatusOf(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status;
}

std::string UserName(uid_t user) {
    const struct passwd* entry = ::getpwuid(user);
    return entry != nullptr ? entry->pw_name : "user " + std::to_string(user);
}

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

// The command line in a child process that has given up root for the nobody
// user, as a player's own account runs the tool; nothing when it cannot.
std::optional<Ran> RunAsNobody(const std::vector<std::string>& args) {
    int ends[2];
    if (::pipe(ends) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        std::string report;
        if (::setgroups(0, nullptr) == 0 && ::setgid(kNogroup) == 0 && ::setuid(kNobody) == 0) {
            Ran ran;
            ran.status = Cli(args, ran.out, ran.err);
            report = std::to_string(ran.status) + ' ' + std::to_string(ran.out.size()) + ' ' +
                     ran.out + ran.err;
        }
        std::string_view left = report;
        while (!left.empty()) {
            const ssize_t written = ::write(ends[1], left.data(), left.size());
            if (written <= 0) {
                break;
            }
            left.remove_prefix(static_cast<std::size_t>(written));
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string report;
    char block[4096];
    for (ssize_t got = 0; (got = ::read(ends[0], block, sizeof block)) > 0;) {
        report.append(block, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    int childStatus = 0;
    ::waitpid(child, &childStatus, 0);
    if (report.empty()) {
        return std::nullopt;
    }
    std::istringstream in(report);
    Ran ran;
    std::size_t outSize = 0;
    in >> ran.status >> outSize;
    const std::string rest = report.substr(static_cast<std::size_t>(in.tellg()) + 1);
    ran.out = rest.substr(0, outSize);
    ran.err = rest.substr(outSize);
    return ran;
}

// Files of two users: only root can make them.
class TwoUsers : public testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "only root can give a file to another user";
        }
    }

    // A file of the owner's, in a folder the nobody user may write.
    fs::path Owned(uid_t owner, gid_t group, mode_t mode) {
        EXPECT_EQ(::chown(folder_.Path().c_str(), kNobody, kNogroup), 0);
        const fs::path file = folder_.Write("Ostrelle.ini", kSlip);
        EXPECT_EQ(::chown(file.c_str(), owner, group), 0);
        EXPECT_EQ(::chmod(file.c_str(), mode), 0);
        return file;
    }

    testing_support::TempDir folder_;
};

// Fixed with sudo, the player's file stays the player's, and its backup too.
struct Owner {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;
};

class FixedByRoot : public TwoUsers, public testing::WithParamInterface<Owner> {};

TEST_P(FixedByRoot, KeepsOwnerGroupAndMode) {
    const fs::path file = Owned(GetParam().owner, GetParam().group, GetParam().mode);
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"check", "--fix", file.string()}, out, err), 0) << err;
    EXPECT_EQ(ReadBytes(file), kFixed);
    const fs::path backup = file.string() + ".bak";
    EXPECT_EQ(ReadBytes(backup), kSlip);
    for (const fs::path& written : {file, backup}) {
        const struct stat status = StatusOf(written);
        EXPECT_EQ(status.st_uid, GetParam().owner) << written;
        EXPECT_EQ(status.st_gid, GetParam().group) << written;
        EXPECT_EQ(status.st_mode & 07777, GetParam().mode) << written;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FixedByRoot,
                         testing::Values(Owner{"PrivateToItsOwner", kNobody, kNogroup, 0600},
                                         Owner{"ReadableToRootsGroup", kNobody, 0, 0640}),
                         testing_support::CaseName());

// A file the user may not write is not replaced, though the folder would let
// the user put another in its place; the check is shown all the same, with
// how to make the file writable.
struct Refused {
    const char* name;
    uid_t owner;
    mode_t mode;
    const char* why;  // OWNER, USER and FILE stand for the names
    const char* how;
};

std::string Named(std::string text, const std::map<std::string, std::string>& names) {
    for (const auto& [word, name] : names) {
        for (std::size_t at = text.find(word); at != std::string::npos;
             at = text.find(word, at + name.size())) {
            text.replace(at, word.size(), name);
        }
    }
    return text;
}

class RefusedToNobody : public TwoUsers, public testing::WithParamInterface<Refused> {};

TEST_P(RefusedToNobody, ShowsTheCheckAndHowToAllowIt) {
    const fs::path file = Owned(GetParam().owner, kNogroup, GetParam().mode);
    const std::optional<Ran> ran = RunAsNobody({"check", "--fix", file.string()});
    if (!ran) {
        GTEST_SKIP() << "cannot run as the nobody user here";
    }
    const std::map<std::string, std::string> names{{"OWNER", UserName(GetParam().owner)},
                                                   {"USER", UserName(kNobody)},
                                                   {"FILE", file.string()}};
    const std::string why = Named(GetParam().why, names);
    EXPECT_EQ(ran->status, 2);
    EXPECT_EQ(ran->err,
              "ostrelle: " + why + "; nothing was written; " + Named(GetParam().how, names) + "\n");
    std::string report;
    std::string err;
    EXPECT_EQ(Cli({"check", file.string()}, report, err), 1);
    EXPECT_EQ(ran->out, "fixed:    nothing, as " + why + "; the file is unchanged\n\n" + report);
    EXPECT_EQ(ReadBytes(file), kSlip);
    EXPECT_EQ(StatusOf(file).st_uid, GetParam().owner);
    EXPECT_EQ(FileNames(folder_.Path()), std::set<std::string>{"Ostrelle.ini"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedToNobody,
    testing::Values(
        Refused{"AnotherUsersFile", 0, 0644, "USER may not write FILE, which belongs to OWNER",
                "to let the fix write it, run the fix as its owner (OWNER), making it writable "
                "first if need be: chmod u+w FILE"},
        Refused{"ReadOnlyOwnFile", kNobody, 0444, "FILE is read-only",
                "to let the fix write it, make it writable first, as its owner (OWNER) or root: "
                "chmod u+w FILE"}),
    testing_support::CaseName());

// A file the user may write but not own: a new file would be the user's, so
// the fix goes into the file itself, which stays its owner's.
TEST_F(TwoUsers, AnotherUsersWritableFileIsWrittenInPlace) {
    const fs::path file = Owned(0, 0, 0666);
    const ino_t inode = StatusOf(file).st_ino;
    const std::optional<Ran> ran = RunAsNobody({"check", "--fix", file.string()});
    if (!ran) {
        GTEST_SKIP() << "cannot run as the nobody user here";
    }
    EXPECT_EQ(ran->status, 0) << ran->err;
    EXPECT_NE(ran->out.find("\nwritten:  in place, as a new file could not be given the owner "
                            "and group of " +
                            file.string() + "\n"),
              std::string::npos)
        << ran->out;
    EXPECT_EQ(ReadBytes(file), kFixed);
    const struct stat status = StatusOf(file);
    EXPECT_EQ(status.st_ino, inode);
    EXPECT_EQ(status.st_uid, 0u);
    EXPECT_EQ(status.st_gid, 0u);
    EXPECT_EQ(status.st_mode & 07777, 0666u);
    EXPECT_EQ(ReadBytes(file.string() + ".bak"), kSlip);
    EXPECT_EQ(StatusOf(file.string() + ".bak").st_mode & 07777, 0666u);
}

// A name too long for the file system makes a write fail whoever runs the
// tool: with the backup, nothing is written; with the temporary file, the
// backup stays and the original is whole.
struct TooLongName {
    const char* name;
    std::size_t length;  // of the file's name; the longest a folder takes is 255
    bool backupWritten;
    const char* says;
};

class FailingWrite : public testing::TestWithParam<TooLongName> {};

TEST_P(FailingWrite, LeavesTheOriginalWhole) {
    testing_support::TempDir folder;
    const std::string name = std::string(GetParam().length - 4, 'o') + ".ini";
    const fs::path file = folder.Path() / name;
    {
        std::ofstream out(file, std::ios::binary);
        out << kSlip;
    }
    if (!fs::exists(file)) {
        GTEST_SKIP() << "the file system takes no name of " << name.size() << " bytes";
    }
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"check", "--fix", file.string()}, out, err), 2);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find(GetParam().says), std::string::npos) << err;
    EXPECT_EQ(ReadBytes(file), kSlip);
    std::set<std::string> names{name};
    if (GetParam().backupWritten) {
        names.insert(name + ".bak");
        EXPECT_EQ(ReadBytes(file.string() + ".bak"), kSlip);
    }
    EXPECT_EQ(FileNames(folder.Path()), names);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailingWrite,
    testing::Values(TooLongName{"Backup", 252, false,
                                ".bak: File name too long; nothing was written"},
                    TooLongName{"TemporaryFile", 250, true, ".fixing: File name too long; "}),
    testing_support::CaseName());

}  // namespace

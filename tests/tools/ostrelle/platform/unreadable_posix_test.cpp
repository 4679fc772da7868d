// What `check` and `check --fix` say of a name that is no readable file, for
// what only a POSIX system sets up: each is named for what it is.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "support/case_names.h"
#include "tools/ostrelle/support/unreadable_cases.h"

namespace {

namespace fs = std::filesystem;
using tool_testing::ExpectNamedForWhatItIs;
using tool_testing::Unreadable;

// Leaves a socket file of that name; the descriptor is closed, the file stays.
void MakeSocket(const fs::path& file) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(file.native().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, file.c_str());
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(descriptor);
}

class UnreadableOnPosix : public testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableOnPosix, IsNamedForWhatItIs) {
    ExpectNamedForWhatItIs(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableOnPosix,
    testing::Values(
        Unreadable{"Missing", [](const fs::path& folder) { return (folder / "gone.ini").string(); },
                   "no such file"},
        Unreadable{"Folder",
                   [](const fs::path& folder) {
                       fs::create_directory(folder / "Ostrelle.ini");
                       return (folder / "Ostrelle.ini").string();
                   },
                   "it is a folder"},
        Unreadable{"Fifo",
                   [](const fs::path& folder) {
                       EXPECT_EQ(::mkfifo((folder / "Ostrelle.ini").c_str(), 0600), 0);
                       return (folder / "Ostrelle.ini").string();
                   },
                   "it is a named pipe (FIFO), not a file"},
        Unreadable{"Device", [](const fs::path&) { return std::string("/dev/null"); },
                   "it is a device, not a file"},
        Unreadable{"Socket",
                   [](const fs::path& folder) {
                       MakeSocket(folder / "Ostrelle.ini");
                       return (folder / "Ostrelle.ini").string();
                   },
                   "it is a socket, not a file"},
        Unreadable{"LinkLoop",
                   [](const fs::path& folder) {
                       fs::create_symlink("b.ini", folder / "a.ini");
                       fs::create_symlink("a.ini", folder / "b.ini");
                       return (folder / "a.ini").string();
                   },
                   "it is a symbolic link that leads round in a loop"},
        Unreadable{"BrokenLink",
                   [](const fs::path& folder) {
                       fs::create_symlink("gone.ini", folder / "Ostrelle.ini");
                       return (folder / "Ostrelle.ini").string();
                   },
                   "it is a symbolic link to a file that does not exist"},
        Unreadable{"SlashAfterAFile",
                   [](const fs::path& folder) {
                       testing_support::WriteFile(folder / "Ostrelle.ini", "[Weapons]\n");
                       return (folder / "Ostrelle.ini").string() + "/";
                   },
                   "a file's name cannot end in \"/\": leave it out"},
        Unreadable{"SlashAfterAFolder",
                   [](const fs::path& folder) {
                       fs::create_directory(folder / "game");
                       return (folder / "game").string() + "/";
                   },
                   "it is a folder"},
        Unreadable{"FileOnTheWay",
                   [](const fs::path& folder) {
                       testing_support::WriteFile(folder / "game", "");
                       return (folder / "game" / "Ostrelle.ini").string();
                   },
                   "a part of the path before the file's name is a file, not a folder"}),
    testing_support::CaseName());

}  // namespace

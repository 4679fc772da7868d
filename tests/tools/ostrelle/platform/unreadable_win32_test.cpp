// What `check` and `check --fix` say of a name that is no readable file, for
// what only Windows has: the names it keeps for devices, in any folder and
// with an extension, and the backslash.
#include <gtest/gtest.h>

#include "ostrelle/common/paths.h"
#include "support/case_names.h"
#include "tools/ostrelle/support/unreadable_cases.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::PathText;
using tool_testing::ExpectNamedForWhatItIs;
using tool_testing::Unreadable;

constexpr char kDeviceNote[] =
    ", not a file: it keeps CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 for devices in "
    "every folder, with an extension too; give the file another name";

std::string Device(const char* device) {
    return std::string("Windows takes the name for the device ") + device + kDeviceNote;
}

class UnreadableOnWindows : public testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableOnWindows, IsNamedForWhatItIs) {
    ExpectNamedForWhatItIs(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableOnWindows,
    testing::Values(
        Unreadable{"Nul", [](const fs::path&) { return std::string("NUL"); }, Device("NUL")},
        Unreadable{"Con", [](const fs::path&) { return std::string("con"); }, Device("CON")},
        Unreadable{"NulWithAnExtension", [](const fs::path&) { return std::string("nul.ini"); },
                   Device("NUL")},
        Unreadable{"Com1WithAnExtension", [](const fs::path&) { return std::string("Com1.ini"); },
                   Device("COM1")},
        Unreadable{"NulInAFolder",
                   [](const fs::path& folder) { return PathText(folder / "NUL.ini"); },
                   Device("NUL")},
        Unreadable{"BackslashAfterAFile",
                   [](const fs::path& folder) {
                       testing_support::WriteFile(folder / "Ostrelle.ini", "[Weapons]\n");
                       return PathText(folder / "Ostrelle.ini") + "\\";
                   },
                   "a file's name cannot end in \"\\\": leave it out"},
        Unreadable{"BackslashAfterAFolder",
                   [](const fs::path& folder) {
                       fs::create_directory(folder / "game");
                       return PathText(folder / "game") + "\\";
                   },
                   "it is a folder"},
        Unreadable{"NamedPipe",
                   [](const fs::path&) { return std::string("\\\\.\\pipe\\ostrelle-test"); },
                   "it is a named pipe (FIFO), not a file"},
        Unreadable{"CharacterNamesCannotHold",
                   [](const fs::path& folder) { return PathText(folder / "Ostrelle?.ini"); },
                   "the name holds a character that names cannot, such as : * ? \" < > |"}),
    testing_support::CaseName());

}  // namespace

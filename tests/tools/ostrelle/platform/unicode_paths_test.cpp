// Folders and files named outside ASCII, as players' are: a user folder such
// as C:\Users\Jürgen, a Cyrillic game folder, a dash a word processor made.
// The command line carries UTF-8, and every command must read and write the
// files that text names, on every platform.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ostrelle/common/json.h"
#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "support/build_paths.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"
#include "tools/ostrelle/support/game_folder.h"
#include "tools/ostrelle/support/header_slip.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::Json;
using ostrelle::tool::PathFromUtf8;
using ostrelle::tool::PathText;
using testing_support::FileNames;
using testing_support::PrintTo;
using testing_support::ReadBytes;
using testing_support::WriteFile;
using tool_testing::Cli;
using tool_testing::kFixed;
using tool_testing::kSlip;

struct Names {
    const char* name;
    const char* folder;  // UTF-8, as all names here
    const char* file;
};

// The name's UTF-8 bytes read one to a letter, as a reader in the wrong
// encoding would: a file of that name must never be touched.
std::string Misread(std::string_view utf8) {
    std::string name;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            name += c;
        } else {
            name += static_cast<char>(0xC0 | (byte >> 6));
            name += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return name;
}

class UnicodeNames : public testing::TestWithParam<Names> {
  protected:
    UnicodeNames() : game_(OSTRELLE_VERSION, PathFromUtf8(GetParam().folder)) {}

    std::string Folder() const { return PathText(game_.path()); }
    fs::path File() const { return game_.path() / PathFromUtf8(GetParam().file); }
    std::string FileText() const { return PathText(File()); }

    int Run(const std::vector<std::string>& args) { return Cli(args, out_, err_); }

    tool_testing::GameFolder game_;
    std::string out_;
    std::string err_;
};

TEST_P(UnicodeNames, CheckReadsTheFileNamed) {
    WriteFile(File(), tool_testing::kCleanIni);
    EXPECT_EQ(Run({"check", FileText()}), 0) << err_;
    EXPECT_NE(out_.find("file:     " + FileText() + "\n"), std::string::npos) << out_;

    EXPECT_EQ(Run({"check", "--json", FileText()}), 0) << err_;
    EXPECT_EQ(Json::parse(out_)["file"], FileText()) << out_;
    // As UTF-8 bytes, not escaped nor read as single bytes.
    EXPECT_NE(out_.find(GetParam().file), std::string::npos) << out_;
}

TEST_P(UnicodeNames, FixWritesOnlyBesideTheFileNamed) {
    const fs::path misread = game_.path() / PathFromUtf8(Misread(GetParam().file));
    WriteFile(File(), kSlip);
    WriteFile(misread, "[weapons]\nList=\nWEAPON_REVOLVER_LEMAT\n");
    const std::set<std::string> before = FileNames(game_.path());

    EXPECT_EQ(Run({"check", "--fix", FileText()}), 0) << err_;
    fs::path backup = File();
    backup += ".bak";
    EXPECT_NE(out_.find("backup:   " + PathText(backup) + ", the original"), std::string::npos)
        << out_;
    EXPECT_EQ(ReadBytes(File()), kFixed);
    EXPECT_EQ(ReadBytes(backup), kSlip);
    EXPECT_EQ(ReadBytes(misread), "[weapons]\nList=\nWEAPON_REVOLVER_LEMAT\n");
    std::set<std::string> after = before;
    after.insert(PathText(backup.filename()));
    EXPECT_EQ(FileNames(game_.path()), after);
}

TEST_P(UnicodeNames, DoctorFindsEveryPart) {
    EXPECT_EQ(Run({"doctor", Folder()}), 0) << out_ << err_;
    EXPECT_NE(out_.find("doctor: " + Folder() + "\n"), std::string::npos) << out_;
    EXPECT_NE(out_.find("all is well"), std::string::npos) << out_;

    EXPECT_EQ(Run({"doctor", "--json", Folder()}), 0) << err_;
    EXPECT_EQ(Json::parse(out_)["folder"], Folder()) << out_;
    EXPECT_NE(out_.find(GetParam().folder), std::string::npos) << out_;
    EXPECT_NE(out_.find("\"missing\": 0"), std::string::npos) << out_;
}

TEST_P(UnicodeNames, SimReadsAndNamesItsFiles) {
    const std::string scenario = std::string(GetParam().file) + ".scenario";
    fs::copy_file(
        fs::path(testing_support::kSourceDir) / "tools/ostrelle/examples/cocking.scenario",
        game_.path() / PathFromUtf8(scenario));
    fs::copy_file(fs::path(testing_support::kSourceDir) / "data/Ostrelle.ini", File());
    EXPECT_EQ(Run({"sim", PathText(game_.path() / PathFromUtf8(scenario)), "--ini", FileText()}), 0)
        << err_;
    EXPECT_EQ(out_.substr(0, out_.find('\n')),
              "scenario " + scenario + " on a copy of " + GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Table, UnicodeNames,
                         testing::Values(Names{"Latin", "Jeux Ünïcode", "Ü.ini"},
                                         Names{"Cyrillic", "Игры", "Остреле.ini"},
                                         Names{"EnDash", "RDR2 – Mods", "Ostrelle – Kopie.ini"},
                                         Names{"EmDash", "RDR2 — Mods", "Ostrelle—alt.ini"},
                                         Names{"BeyondSixteenBits", "Spiele 🎮", "🎯.ini"}),
                         testing_support::CaseName());

}  // namespace

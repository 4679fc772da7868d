// `ostrelle check --fix` on files through the command line: what is written,
// what is kept, and what the player is told.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>

#include "ostrelle/common/json.h"
#include "ostrelle/common/text.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"
#include "tools/ostrelle/support/slipped_ini.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileNames;
using testing_support::PrintTo;
using testing_support::ReadBytes;
using tool_testing::kSlips;
using tool_testing::kSlipsFixed;
using namespace std::string_literals;
using ostrelle::tool::Json;
using ostrelle::tool::PrintableWhole;
using tool_testing::Cli;

// Each test gets its own folder; Write puts content under a name there, Ostrelle.ini unless
// another is given, and returns its path.
class FixFile : public testing::Test {
  protected:
    fs::path Write(std::string_view content, const char* name = "Ostrelle.ini") {
        return folder_.Write(name, content);
    }

    // Runs the command; out and err are kept for the test to look at.
    int Run(std::vector<std::string> args) { return Cli(args, out_, err_); }

    testing_support::TempDir folder_;
    // Tests compare out_ after a second Run with text saved from the first, which holds only
    // because each Cli call replaces, not appends to, out_ and err_.
    std::string out_;
    std::string err_;
};

TEST_F(FixFile, RewritesTheFileAndKeepsTheOriginalAsBak) {
    // kSlips holds the seven slips the report counts; kSlipsFixed is the byte-exact result --fix
    // must write.
    const fs::path file = Write(kSlips);
    EXPECT_EQ(Run({"check", "--fix", file.string()}), 0) << err_;
    EXPECT_EQ(err_, "");
    EXPECT_EQ(PrintableWhole(ReadBytes(file)), PrintableWhole(kSlipsFixed));
    // The backup is compared raw: it must be the original byte for byte.
    EXPECT_EQ(ReadBytes(file.string() + ".bak"), kSlips);
    // Only the file and its backup remain, so no temporary file is left behind.
    EXPECT_EQ(FileNames(folder_.Path()),
              (std::set<std::string>{"Ostrelle.ini", "Ostrelle.ini.bak"}));

    // A short account of the fixes, then the check of the fixed file.
    EXPECT_TRUE(
        out_.starts_with("fixed:    7 slips, at their lines in the original\n"
                         "  line 1    moved \"ENABLED=0 ; off for now\" under a new "
                         "[General] header above [weapons] ; my guns\n"))
        << out_;
    // The backup line is followed by a blank line and the "file:" line that opens the ordinary
    // check of the fixed file.
    EXPECT_NE(out_.find("\nbackup:   " + file.string() +
                        ".bak, the original as it was\n\n"
                        "file:     " +
                        file.string() + "\n"),
              std::string::npos)
        << out_;
    // The report ends as check's does for a clean file: the last weapon line, a blank line, and
    // "no problems found".
    EXPECT_TRUE(out_.ends_with(
        "  line 8    WEAPON_RIFLE_BOLTACTION  Bolt Action Rifle\n\nno problems found\n"))
        << out_;
}

// Backup names are tried in turn, .bak, .bak1, .bak2, and the first free one gets the original:
// here .bak2.
TEST_F(FixFile, AnExistingBackupIsNeverOverwritten) {
    const fs::path file = Write(kSlips);
    Write("first backup", "Ostrelle.ini.bak");
    Write("second backup", "Ostrelle.ini.bak1");
    EXPECT_EQ(Run({"check", "--fix", file.string()}), 0) << err_;
    EXPECT_EQ(ReadBytes(file.string() + ".bak"), "first backup");
    EXPECT_EQ(ReadBytes(file.string() + ".bak1"), "second backup");
    EXPECT_EQ(ReadBytes(file.string() + ".bak2"), kSlips);
    EXPECT_NE(out_.find("backup:   " + file.string() + ".bak2,"), std::string::npos) << out_;
    EXPECT_EQ(PrintableWhole(ReadBytes(file)), PrintableWhole(kSlipsFixed));
}

TEST_F(FixFile, DefaultFileIsOstrelleIniInTheCurrentFolder) {
    Write("[weapons]\nList=\nWEAPON_RIFLE_VARMINT\n");
    int status = 0;
    {
        // The braces end `here` right after the run, so only that run sees the folder as its
        // current directory.
        testing_support::InDirectory here(folder_.Path());
        status = Run({"check", "--fix"});
    }
    EXPECT_EQ(status, 0) << err_;
    // The backup is reported by the relative name the file was found by.
    EXPECT_NE(out_.find("backup:   Ostrelle.ini.bak,"), std::string::npos) << out_;
    EXPECT_EQ(ReadBytes(folder_.Path() / "Ostrelle.ini"),
              "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n");
}

// What --fix gives is what check gives for the fixed file.
struct AfterFix {
    const char* name;
    const char* content;
    // Exit status expected from both --fix and a later plain check of the fixed file.
    int status;
};

class FixStatus : public FixFile, public testing::WithParamInterface<AfterFix> {};

// Everything from the "file:" line on is the check part of the --fix report; a plain check of the
// now fixed file must print exactly that and return the same status.
TEST_P(FixStatus, IsTheCheckOfTheFixedFile) {
    const fs::path file = Write(GetParam().content);
    const int fixed = Run({"check", "--fix", file.string()});
    const std::string fixReport = out_.substr(out_.find("file:     "));
    EXPECT_EQ(fixed, GetParam().status) << out_ << err_;
    EXPECT_EQ(Run({"check", file.string()}), fixed);
    EXPECT_EQ(fixReport, out_);
}

// The cases show status follows what is left: a remaining note still exits 0, and a warning exits
// 1 whether or not anything was fixed.
INSTANTIATE_TEST_SUITE_P(
    Table, FixStatus,
    testing::Values(
        AfterFix{"CleanAfterTheFix", "[weapons]\nList=\nWEAPON_RIFLE_VARMINT\n", 0},
        AfterFix{"NoteLeftAfterTheFix", "[weapons]\nList=\nweapon_rifle_varmint\n", 0},
        AfterFix{"WarningLeftAfterTheFix",
                 "[weapons]\nList=\nWEAPON_RIFLE_VARMINT\nMode=1\nWEAPON_REVOLVER_LEMAT\n", 1},
        AfterFix{"NothingToFixButAWarning",
                 "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\nMode=1\nWEAPON_REVOLVER_LEMAT\n", 1},
        AfterFix{"NothingToFixAtAll", "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n", 0}),
    testing_support::CaseName());

// Nothing to fix, or nothing --fix may rewrite: no backup, no temporary
// file, the file as it was, and check's status for it.
struct Untouched {
    const char* name;
    std::string content;
    // Text expected right after "fixed:    " at the start of the report, ending in a blank line.
    const char* says;
};

class NothingWritten : public FixFile, public testing::WithParamInterface<Untouched> {};

TEST_P(NothingWritten, LeavesTheFolderAsItWas) {
    const fs::path file = Write(GetParam().content);
    const int status = Run({"check", "--fix", file.string()});
    // Raw compare: not one byte of the file may change, line ends included.
    EXPECT_EQ(ReadBytes(file), GetParam().content);
    // Only the file itself: no .bak and no temporary file.
    EXPECT_EQ(FileNames(folder_.Path()), std::set<std::string>{"Ostrelle.ini"});
    EXPECT_TRUE(out_.starts_with(std::string("fixed:    ") + GetParam().says)) << out_;
    const std::string fixReport = out_.substr(out_.find("file:     "));
    EXPECT_EQ(Run({"check", file.string()}), status);
    EXPECT_EQ(fixReport, out_);
}

// The Utf16 and NulInAName contents are std::string literals with the s suffix, so their NUL bytes
// stay in the content.
INSTANTIATE_TEST_SUITE_P(
    Table, NothingWritten,
    testing::Values(
        Untouched{"Clean", "[Weapons]\r\nList=\r\nWEAPON_RIFLE_VARMINT\r\n",
                  "nothing to fix; the file is unchanged\n\n"},
        Untouched{"OnlySlipsWithoutAClearFix",
                  "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\nMode=1\nWEAPON_REVOLVER_LEMAT\n",
                  "nothing to fix; the file is unchanged\n\n"},
        Untouched{"Utf16", "\xFF\xFE[\0w\0e\0a\0p\0o\0n\0s\0]\0\r\0\n\0"s,
                  "nothing, as it is saved as UTF-16 LE (Notepad's \"Unicode\"), which --fix "
                  "does not rewrite; save it as UTF-8 first; the file is unchanged\n\n"},
        Untouched{"CrOnlyLineEnds", "[weapons]\rList=\rWEAPON_RIFLE_VARMINT\r",
                  "nothing, as its lines end in a carriage return (CR) alone, which the module "
                  "reads as one line, so nothing can be fixed until it is saved with Windows line "
                  "ends (CR LF); the file is unchanged\n\n"},
        Untouched{"NulInAName", "[weapons]\nList=\nWEAPON_RIFLE_VARMINT\0B\n"s,
                  "nothing, as it holds NUL bytes (the first on line 3), which the module's two "
                  "readers read differently, so no fix is clear; the file is unchanged\n\n"}),
    testing_support::CaseName());

// A missing file exits 2 with the reason on stderr; a folder does too, and with --json a report
// carrying "exitStatus": 2 still goes to stdout.
TEST_F(FixFile, UnreadableFileExitsTwoAndWritesNothing) {
    const std::string missing = (folder_.Path() / "missing.ini").string();
    EXPECT_EQ(Run({"check", "--fix", missing}), 2);
    EXPECT_EQ(err_, "ostrelle: cannot read " + missing + ": no such file\n");
    EXPECT_EQ(Run({"check", "--fix", "--json", folder_.Path().string()}), 2);
    EXPECT_NE(err_.find("it is a folder"), std::string::npos) << err_;
    EXPECT_NE(out_.find("\"exitStatus\": 2"), std::string::npos) << out_;
    // Neither failure may create anything in the folder.
    EXPECT_EQ(FileNames(folder_.Path()), std::set<std::string>{});
}

// A file marked read-only is not written, whoever runs the tool; the check
// is shown as for a file with nothing to fix, and the player is told how to
// make it writable (in words of the platform, tested beside it).
TEST_F(FixFile, ReadOnlyFileIsLeftAsItWas) {
    const fs::path file = Write(kSlips);
    // Write bits are taken from owner, group and others alike.
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const int status = Run({"check", "--fix", file.string()});
    // The output is saved because the --json run next replaces out_ and err_.
    const std::string out = out_;
    const std::string err = err_;
    EXPECT_EQ(Run({"check", "--fix", "--json", file.string()}), 2);
    const std::string json = out_;
    // Owner write is given back once both --fix runs are done; the checks that follow only read
    // the file.
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    // --fix exits 2 for a read-only file, while the plain check at the end exits 1 for the same
    // slips.
    EXPECT_EQ(status, 2);
    const std::string why = file.string() + " is read-only";
    EXPECT_TRUE(
        err.starts_with("ostrelle: " + why + "; nothing was written; to let the fix write it, "))
        << err;
    EXPECT_EQ(Run({"check", file.string()}), 1);
    // The refusal line and a blank line come first, then exactly what a plain check of the
    // unchanged file prints.
    EXPECT_EQ(out, "fixed:    nothing, as " + why + "; the file is unchanged\n\n" + out_);
    EXPECT_EQ(ReadBytes(file), kSlips);
    EXPECT_EQ(FileNames(folder_.Path()), std::set<std::string>{"Ostrelle.ini"});

    const Json fields = Json::parse(json);
    std::vector<std::string> names;
    for (const auto& field : fields.items()) {
        names.push_back(field.key());
    }
    // Compared as a vector, so key order matters: the fix fields come first, then check's fields,
    // with exitStatus last.
    EXPECT_EQ(names, (std::vector<std::string>{"file", "fixed", "backup", "settled", "untouched",
                                               "inPlace", "error", "enabled", "switch", "weapons",
                                               "findings", "warnings", "notes", "exitStatus"}));
    EXPECT_EQ(fields["fixed"], Json::array());
    EXPECT_EQ(fields["backup"], nullptr);
    EXPECT_EQ(fields["untouched"], why);
    // The error field is stderr without the 10 characters of "ostrelle: " and the final newline,
    // hence size - 11.
    EXPECT_EQ(fields["error"], err.substr(10, err.size() - 11));
    EXPECT_EQ(fields["exitStatus"], 2);
}

// Mod managers put files in the game folder as hard links to their own copy:
// the fix writes the file itself, so that every name shows it and they stay
// one file.
TEST_F(FixFile, KeepsHardLinks) {
    const fs::path file = Write(kSlips);
    const fs::path other = folder_.Path() / "Other.ini";
    // Both names are links to one file, so --fix must write into that file for both to see the
    // fix.
    fs::create_hard_link(file, other);
    EXPECT_EQ(Run({"check", "--fix", file.string()}), 0) << err_;
    EXPECT_EQ(PrintableWhole(ReadBytes(file)), PrintableWhole(kSlipsFixed));
    EXPECT_EQ(PrintableWhole(ReadBytes(other)), PrintableWhole(kSlipsFixed));
    EXPECT_TRUE(fs::equivalent(file, other));
    EXPECT_EQ(ReadBytes(file.string() + ".bak"), kSlips);
    EXPECT_EQ(FileNames(folder_.Path()),
              (std::set<std::string>{"Ostrelle.ini", "Ostrelle.ini.bak", "Other.ini"}));
    // The "written:" line says why the file was written in place and how many names it has.
    EXPECT_NE(out_.find("\nwritten:  in place, as " + file.string() +
                        " has 2 names (hard links), and all of them show the fix\n"
                        "backup:   " +
                        file.string() + ".bak, the original as it was\n"),
              std::string::npos)
        << out_;

    // The file is slipped again through its first name, and the fix is run through the other, so
    // the file must still be fixed in place.
    Write("[weapons]\nList=\nWEAPON_RIFLE_VARMINT\n");
    EXPECT_EQ(Run({"check", "--fix", "--json", other.string()}), 0) << err_;
    EXPECT_NE(out_.find("\n  \"inPlace\": true,\n"), std::string::npos) << out_;
    EXPECT_EQ(ReadBytes(file), "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n");
    EXPECT_TRUE(fs::equivalent(file, other));
}

// The JSON report of the fixed file, with what was fixed and where the
// original went; every field of check --json is there as it was.
TEST_F(FixFile, JsonAddsTheFixesToTheReportOfTheFixedFile) {
    const fs::path file = Write("[weapons]\nList=\nWEAPON_RIFLE_VARMINT\n");
    EXPECT_EQ(Run({"check", "--fix", "--json", file.string()}), 0) << err_;
    const std::string fixJson = out_;
    EXPECT_EQ(Run({"check", "--json", file.string()}), 0);
    const Json checkJson = Json::parse(out_);
    // The fix fields are set first; every field of the plain check report is then copied over
    // them, and whole documents are compared after parsing, so key order does not matter here.
    Json expected = {
        {"file", checkJson["file"]},
        {"fixed",
         {{{"line", 1}, {"code", "section-spelling"}, {"change", "[weapons] -> [Weapons]"}}}},
        {"backup", file.string() + ".bak"},
        {"settled", true},
        {"untouched", nullptr},
        {"inPlace", false}};
    for (const auto& field : checkJson.items()) {
        expected[field.key()] = field.value();
    }
    EXPECT_EQ(Json::parse(fixJson), expected);

    // A second --fix on the fixed file fixes nothing, makes no backup, and reports backup as null.
    EXPECT_EQ(Run({"check", "--fix", "--json", file.string()}), 0);
    EXPECT_NE(out_.find("  \"fixed\": [],\n  \"backup\": null,\n  \"settled\": true,\n  "
                        "\"untouched\": null,\n"),
              std::string::npos)
        << out_;
}

// JSON says why a file of CR-only line ends is left alone.
TEST_F(FixFile, JsonSaysWhyACrOnlyFileIsUntouched) {
    // CR-only lines are never rewritten; the file still exits 1 for its findings.
    const fs::path file = Write("[weapons]\rList=\rWEAPON_RIFLE_VARMINT\r");
    EXPECT_EQ(Run({"check", "--fix", "--json", file.string()}), 1);
    EXPECT_NE(out_.find("  \"fixed\": [],\n  \"backup\": null,\n  \"settled\": true,\n  "
                        "\"untouched\": \"its lines end in a carriage return (CR) alone, which the "
                        "module reads as one line, so nothing can be fixed until it is saved with "
                        "Windows line ends (CR LF)\",\n"),
              std::string::npos)
        << out_;
    // The reason is also reported as a finding with its own code.
    EXPECT_NE(out_.find("\"code\": \"cr-line-ends\""), std::string::npos) << out_;
}

}  // namespace

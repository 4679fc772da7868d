// `ostrelle check --fix` on files: what is written, what is kept, and what
// happens when a write fails.
#include "fix_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "cli_capture.h"
#include "support/temp_dir.h"
#include "text.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileNames;
using testing_support::ReadBytes;
using namespace std::string_literals;
using ostrelle::tool::FileWriter;
using ostrelle::tool::FixConfiguration;
using ostrelle::tool::FixRun;
using ostrelle::tool::Printable;
using tool_testing::Cli;

// Expected, after the fix, to be counted as 7 slips in the summary, among them a UTF-8 byte order
// mark, CR LF line ends, a key before any section, comments after values, a lower-case section
// name, a value on the List= line and a repeat of a name in lower case.
constexpr char kSlips[] =
    "\xEF\xBB\xBF"
    "ENABLED=0 ; off for now\r\n"
    "[weapons] ; my guns\r\n"
    "list= WEAPON_REPEATER_CARBINE\r\n"
    "WEAPON_RIFLE_BOLTACTION\r\n"
    "weapon_repeater_carbine\r\n";

// The bytes expected after the fix: the byte order mark and the CR LF line ends stay, each
// trailing comment moves onto its own line above what it followed, and the lower-case repeat is
// gone.
constexpr char kSlipsFixed[] =
    "\xEF\xBB\xBF"
    "[General]\r\n"
    "; off for now\r\n"
    "ENABLED=0\r\n"
    "; my guns\r\n"
    "[Weapons]\r\n"
    "List=\r\n"
    "WEAPON_REPEATER_CARBINE\r\n"
    "WEAPON_RIFLE_BOLTACTION\r\n";

// Each test gets its own temporary folder; FileNames lists every name in it, so a backup or
// temporary file left behind makes the set checks fail.
class FixFile : public testing::Test {
  protected:
    // The default name is also the file `check --fix` takes when no path is given.
    fs::path Write(std::string_view content, const char* name = "Ostrelle.ini") {
        return folder_.Write(name, content);
    }

    // Runs the command; out and err are kept for the test to look at.
    int Run(std::vector<std::string> args) { return Cli(args, out_, err_); }

    // out_ and err_ are written by each Run through Cli, so a test that runs twice copies what it
    // needs from the first run before the second.
    testing_support::TempDir folder_;
    std::string out_;
    std::string err_;
};

TEST_F(FixFile, RewritesTheFileAndKeepsTheOriginalAsBak) {
    const fs::path file = Write(kSlips);
    EXPECT_EQ(Run({"check", "--fix", file.string()}), 0) << err_;
    EXPECT_EQ(err_, "");
    EXPECT_EQ(Printable(ReadBytes(file)), Printable(kSlipsFixed));
    EXPECT_EQ(ReadBytes(file.string() + ".bak"), kSlips);
    // Only the file and its backup: no temporary file may be left once the write is done.
    EXPECT_EQ(FileNames(folder_.Path()),
              (std::set<std::string>{"Ostrelle.ini", "Ostrelle.ini.bak"}));

    // A short account of the fixes, then the check of the fixed file.
    EXPECT_TRUE(
        out_.starts_with("fixed:    7 slips, at their lines in the original\n"
                         "  line 1    moved \"ENABLED=0 ; off for now\" under a new "
                         "[General] header above [weapons] ; my guns\n"))
        << out_;
    // Searched rather than matched in place, as the list of fixes above it is longer than the
    // lines checked at the start.
    EXPECT_NE(out_.find("\nbackup:   " + file.string() +
                        ".bak, the original as it was\n\n"
                        "file:     " +
                        file.string() + "\n"),
              std::string::npos)
        << out_;
    EXPECT_TRUE(out_.ends_with(
        "  line 8    WEAPON_RIFLE_BOLTACTION  Bolt-Action Rifle\n\nno problems found\n"))
        << out_;
}

// With .bak and .bak1 taken, the backup goes to the first free name, .bak2, and neither older file
// changes.
TEST_F(FixFile, AnExistingBackupIsNeverOverwritten) {
    const fs::path file = Write(kSlips);
    Write("first backup", "Ostrelle.ini.bak");
    Write("second backup", "Ostrelle.ini.bak1");
    EXPECT_EQ(Run({"check", "--fix", file.string()}), 0) << err_;
    EXPECT_EQ(ReadBytes(file.string() + ".bak"), "first backup");
    EXPECT_EQ(ReadBytes(file.string() + ".bak1"), "second backup");
    EXPECT_EQ(ReadBytes(file.string() + ".bak2"), kSlips);
    EXPECT_NE(out_.find("backup:   " + file.string() + ".bak2,"), std::string::npos) << out_;
    EXPECT_EQ(Printable(ReadBytes(file)), Printable(kSlipsFixed));
}

TEST_F(FixFile, DefaultFileIsOstrelleIniInTheCurrentFolder) {
    Write("[weapons]\nList=\nWEAPON_RIFLE_VARMINT\n");
    int status = 0;
    {
        // The scope ends before the checks, so the working folder is back before any expectation
        // reads a path.
        testing_support::InDirectory here(folder_.Path());
        status = Run({"check", "--fix"});
    }
    EXPECT_EQ(status, 0) << err_;
    EXPECT_NE(out_.find("backup:   Ostrelle.ini.bak,"), std::string::npos) << out_;
    EXPECT_EQ(ReadBytes(folder_.Path() / "Ostrelle.ini"),
              "[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n");
}

// What --fix gives is what check gives for the fixed file.
struct AfterFix {
    const char* name;
    const char* content;
    int status;
};

void PrintTo(const AfterFix& fix, std::ostream* out) {
    *out << fix.name;
}

// Gives the parameterised tests the same fixture, with its folder and captured output.
class FixStatus : public FixFile, public testing::WithParamInterface<AfterFix> {};

// The part of the --fix output from "file:" on must equal the whole output of a plain check run on
// the fixed file, and both runs must exit the same.
TEST_P(FixStatus, IsTheCheckOfTheFixedFile) {
    const fs::path file = Write(GetParam().content);
    const int fixed = Run({"check", "--fix", file.string()});
    // Taken before the second Run overwrites out_; if "file:" is missing, find returns npos and
    // substr throws, failing the test.
    const std::string fixReport = out_.substr(out_.find("file:     "));
    EXPECT_EQ(fixed, GetParam().status) << out_ << err_;
    EXPECT_EQ(Run({"check", file.string()}), fixed);
    EXPECT_EQ(fixReport, out_);
}

// Status 0 for a clean file or one with only a note left, 1 when a warning is left, whether or not
// anything was fixed.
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
    [](const testing::TestParamInfo<AfterFix>& info) { return info.param.name; });

// Nothing to fix, or nothing --fix may rewrite: no backup, no temporary
// file, the file as it was, and check's status for it.
struct Untouched {
    const char* name;
    std::string content;
    const char* says;
};

void PrintTo(const Untouched& untouched, std::ostream* out) {
    *out << untouched.name;
}

class NothingWritten : public FixFile, public testing::WithParamInterface<Untouched> {};

// Whether or not anything needs fixing, nothing but the original may be in the folder afterwards.
TEST_P(NothingWritten, LeavesTheFolderAsItWas) {
    const fs::path file = Write(GetParam().content);
    const int status = Run({"check", "--fix", file.string()});
    EXPECT_EQ(ReadBytes(file), GetParam().content);
    EXPECT_EQ(FileNames(folder_.Path()), std::set<std::string>{"Ostrelle.ini"});
    EXPECT_TRUE(out_.starts_with(std::string("fixed:    ") + GetParam().says)) << out_;
    const std::string fixReport = out_.substr(out_.find("file:     "));
    EXPECT_EQ(Run({"check", file.string()}), status);
    EXPECT_EQ(fixReport, out_);
}

// The Utf16 and NulInAName contents are std::string literals with the s suffix, so their NUL bytes
// are kept instead of ending the string at the first one.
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
    [](const testing::TestParamInfo<Untouched>& info) { return info.param.name; });

// The second run names the folder itself; the empty set checks that neither run created a file,
// not even missing.ini.
TEST_F(FixFile, UnreadableFileExitsTwoAndWritesNothing) {
    const std::string missing = (folder_.Path() / "missing.ini").string();
    EXPECT_EQ(Run({"check", "--fix", missing}), 2);
    EXPECT_EQ(err_, "ostrelle: cannot read " + missing + ": no such file\n");
    EXPECT_EQ(Run({"check", "--fix", "--json", folder_.Path().string()}), 2);
    EXPECT_NE(err_.find("it is a folder"), std::string::npos) << err_;
    EXPECT_NE(out_.find("\"exitStatus\": 2"), std::string::npos) << out_;
    EXPECT_EQ(FileNames(folder_.Path()), std::set<std::string>{});
}

// A file marked read-only is not written, whoever runs the tool.
TEST_F(FixFile, ReadOnlyFileIsLeftAsItWas) {
    const fs::path file = Write(kSlips);
    // Write permission is removed for owner, group and others, so the file counts as read-only for
    // the tool.
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const int status = Run({"check", "--fix", file.string()});
    // Owner write is given back right after the run, whatever it returned, and before any
    // expectation runs.
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err_, "ostrelle: " + file.string() + " is read-only; nothing was written\n");
    EXPECT_EQ(out_, "");
    EXPECT_EQ(ReadBytes(file), kSlips);
    EXPECT_EQ(FileNames(folder_.Path()), std::set<std::string>{"Ostrelle.ini"});
}

// The JSON report of the fixed file, with what was fixed and where the
// original went; every field of check --json is there as it was.
TEST_F(FixFile, JsonAddsTheFixesToTheReportOfTheFixedFile) {
    const fs::path file = Write("[weapons]\nList=\nWEAPON_RIFLE_VARMINT\n");
    EXPECT_EQ(Run({"check", "--fix", "--json", file.string()}), 0) << err_;
    const std::string fixJson = out_;
    EXPECT_EQ(Run({"check", "--json", file.string()}), 0);
    const std::string checkJson = out_;
    // The fix fields sit right after the first field line of the check report: afterFile points
    // just past its ",\n", and the rest follows unchanged.
    const std::size_t afterFile = checkJson.find(",\n") + 2;
    const std::string expected = checkJson.substr(0, afterFile) +
                                 "  \"fixed\": [\n"
                                 "    {\"line\": 1, \"code\": \"section-spelling\", \"change\": "
                                 "\"[weapons] -> [Weapons]\"}\n"
                                 "  ],\n"
                                 "  \"backup\": " +
                                 ostrelle::tool::JsonString(file.string() + ".bak") +
                                 ",\n"
                                 "  \"settled\": true,\n"
                                 "  \"untouched\": null,\n" +
                                 checkJson.substr(afterFile);
    EXPECT_EQ(fixJson, expected);

    // A second --fix on the now fixed file finds nothing to fix, so the list is empty and no
    // backup is named.
    EXPECT_EQ(Run({"check", "--fix", "--json", file.string()}), 0);
    EXPECT_NE(out_.find("  \"fixed\": [],\n  \"backup\": null,\n  \"settled\": true,\n  "
                        "\"untouched\": null,\n"),
              std::string::npos)
        << out_;
}

// JSON says why a file of CR-only line ends is left alone.
TEST_F(FixFile, JsonSaysWhyACrOnlyFileIsUntouched) {
    const fs::path file = Write("[weapons]\rList=\rWEAPON_RIFLE_VARMINT\r");
    // Exits 1, the status a plain check gives this file, with the cr-line-ends finding in the
    // report.
    EXPECT_EQ(Run({"check", "--fix", "--json", file.string()}), 1);
    EXPECT_NE(out_.find("  \"fixed\": [],\n  \"backup\": null,\n  \"settled\": true,\n  "
                        "\"untouched\": \"its lines end in a carriage return (CR) alone, which the "
                        "module reads as one line, so nothing can be fixed until it is saved with "
                        "Windows line ends (CR LF)\",\n"),
              std::string::npos)
        << out_;
    EXPECT_NE(out_.find("\"code\": \"cr-line-ends\""), std::string::npos) << out_;
}

// When the rounds run out with fixes still to make, the summary says so
// above the report of what is left.
TEST(FixSummary, SaysWhenTheFixesDidNotSettle) {
    // A FixRun filled by hand tests the formatters without touching any file; settled false adds
    // the line about the rounds of fixes.
    FixRun run;
    run.made = {{3, "section-spelling", "[weapons] -> [Weapons]"}};
    run.backup = "Ostrelle.ini.bak";
    run.settled = false;
    EXPECT_EQ(ostrelle::tool::FormatFixSummary(run),
              "fixed:    1 slip, at their lines in the original\n"
              "  line 3    [weapons] -> [Weapons]\n"
              "  (stopped after 10 rounds of fixes with more still to make; the report below "
              "shows what is left)\n"
              "backup:   Ostrelle.ini.bak, the original as it was\n\n");
    EXPECT_NE(ostrelle::tool::FormatFixJson("Ostrelle.ini", run).find("\"settled\": false,"),
              std::string::npos);
}

// Writes through the system's own calls, failing at the step a test names.
class FailingWriter final : public FileWriter {
  public:
    // Backup fails the first write, Temporary the second, and Replace the step that puts the
    // temporary file in place of the original.
    enum class Step { Backup, Temporary, Replace };

    explicit FailingWriter(Step step) : step_(step) {}

    // A path holding ".bak" counts as the backup and any other as the temporary file; a step that
    // is not set to fail goes to the system writer.
    Created CreateNew(const fs::path& path, std::string_view bytes, std::string& error) override {
        const bool backup = path.string().find(".bak") != std::string::npos;
        if ((backup && step_ == Step::Backup) || (!backup && step_ == Step::Temporary)) {
            error = "the disk is full";
            return Created::Failed;
        }
        return system_.CreateNew(path, bytes, error);
    }
    bool Replace(const fs::path& from, const fs::path& to, std::string& error) override {
        if (step_ == Step::Replace) {
            error = "the file is in use";
            return false;
        }
        return system_.Replace(from, to, error);
    }
    void Remove(const fs::path& path) override { system_.Remove(path); }
    bool IsReadOnly(const fs::path& path) override { return system_.IsReadOnly(path); }

  private:
    Step step_;
    // The system's own writer does every step that is not set to fail, so files written before the
    // failure are really on disk.
    FileWriter& system_ = ostrelle::tool::SystemFileWriter();
};

struct Failure {
    const char* name;
    FailingWriter::Step step;
    const char* error;  // FILE stands for the file's name
    bool backupKept;
};

// Replaces every FILE with the path; the search resumes past the inserted path, so a path that
// itself holds "FILE" is not replaced again.
std::string Named(std::string text, const std::string& file) {
    for (std::size_t at = text.find("FILE"); at != std::string::npos; at = text.find("FILE", at)) {
        text.replace(at, 4, file);
        at += file.size();
    }
    return text;
}

void PrintTo(const Failure& failure, std::ostream* out) {
    *out << failure.name;
}

class FailedWrite : public FixFile, public testing::WithParamInterface<Failure> {};

// The original stays whole, a backup once written stays, no temporary file
// is left, and the status is 2.
TEST_P(FailedWrite, LeavesTheOriginalWhole) {
    const fs::path file = Write(kSlips);
    FailingWriter writer(GetParam().step);
    // FixConfiguration is called directly, as the command-line runner offers no way to pass in
    // another writer.
    const FixRun run = FixConfiguration(file, writer);
    EXPECT_EQ(run.ExitStatus(), 2);
    EXPECT_EQ(ReadBytes(file), kSlips);
    const std::string backup = file.string() + ".bak";
    EXPECT_EQ(run.error, Named(GetParam().error, file.string()));
    std::set<std::string> names{"Ostrelle.ini"};
    if (GetParam().backupKept) {
        names.insert("Ostrelle.ini.bak");
        EXPECT_EQ(ReadBytes(backup), kSlips);
    }
    EXPECT_EQ(FileNames(folder_.Path()), names);
    const std::string json = ostrelle::tool::FormatFixJson(file.string(), run);
    // The error reported in JSON is the same text as run.error, put through JsonString.
    EXPECT_NE(json.find("\"error\": " + ostrelle::tool::JsonString(run.error)), std::string::npos);
    EXPECT_NE(json.find("\"backup\": " + (GetParam().backupKept ? ostrelle::tool::JsonString(backup)
                                                                : std::string("null"))),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"exitStatus\": 2"), std::string::npos);
}

// The backup is written before the temporary file and the replacement, so it is kept whenever
// either of those later steps fails, and missing only when it is the step that fails.
INSTANTIATE_TEST_SUITE_P(
    Table, FailedWrite,
    testing::Values(
        Failure{"Backup", FailingWriter::Step::Backup,
                "cannot write FILE.bak: the disk is full; nothing was written, and FILE is as it "
                "was",
                false},
        Failure{"TemporaryFile", FailingWriter::Step::Temporary,
                "cannot write FILE.fixing: the disk is full; FILE is as it was, and so is its "
                "backup FILE.bak",
                true},
        Failure{"Replace", FailingWriter::Step::Replace,
                "cannot replace FILE: the file is in use; it is as it was, and so is its backup "
                "FILE.bak",
                true}),
    [](const testing::TestParamInfo<Failure>& info) { return info.param.name; });

}  // namespace

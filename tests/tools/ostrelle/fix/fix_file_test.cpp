// `ostrelle check --fix` on files: what is written, what is kept, and what
// happens when a write fails.
#include "ostrelle/fix/fix_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "ostrelle/common/json.h"
#include "ostrelle/common/text.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileNames;
using testing_support::PrintTo;
using testing_support::ReadBytes;
using namespace std::string_literals;
using ostrelle::tool::FileAsRead;
using ostrelle::tool::FileState;
using ostrelle::tool::FileWriter;
using ostrelle::tool::FixConfiguration;
using ostrelle::tool::FixOutcome;
using ostrelle::tool::Json;
using ostrelle::tool::PrintableWhole;
using ostrelle::tool::Refusal;
using tool_testing::Cli;

constexpr char kSlips[] =
    "\xEF\xBB\xBF"
    "ENABLED=0 ; off for now\r\n"
    "[weapons] ; my guns\r\n"
    "list= WEAPON_REPEATER_CARBINE\r\n"
    "WEAPON_RIFLE_BOLTACTION\r\n"
    "weapon_repeater_carbine\r\n";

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

class FixFile : public testing::Test {
  protected:
    fs::path Write(std::string_view content, const char* name = "Ostrelle.ini") {
        return folder_.Write(name, content);
    }

    // Runs the command; out and err are kept for the test to look at.
    int Run(std::vector<std::string> args) { return Cli(args, out_, err_); }

    testing_support::TempDir folder_;
    std::string out_;
    std::string err_;
};

TEST_F(FixFile, RewritesTheFileAndKeepsTheOriginalAsBak) {
    const fs::path file = Write(kSlips);
    EXPECT_EQ(Run({"check", "--fix", file.string()}), 0) << err_;
    EXPECT_EQ(err_, "");
    EXPECT_EQ(PrintableWhole(ReadBytes(file)), PrintableWhole(kSlipsFixed));
    EXPECT_EQ(ReadBytes(file.string() + ".bak"), kSlips);
    EXPECT_EQ(FileNames(folder_.Path()),
              (std::set<std::string>{"Ostrelle.ini", "Ostrelle.ini.bak"}));

    // A short account of the fixes, then the check of the fixed file.
    EXPECT_TRUE(
        out_.starts_with("fixed:    7 slips, at their lines in the original\n"
                         "  line 1    moved \"ENABLED=0 ; off for now\" under a new "
                         "[General] header above [weapons] ; my guns\n"))
        << out_;
    EXPECT_NE(out_.find("\nbackup:   " + file.string() +
                        ".bak, the original as it was\n\n"
                        "file:     " +
                        file.string() + "\n"),
              std::string::npos)
        << out_;
    EXPECT_TRUE(out_.ends_with(
        "  line 8    WEAPON_RIFLE_BOLTACTION  Bolt Action Rifle\n\nno problems found\n"))
        << out_;
}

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

class FixStatus : public FixFile, public testing::WithParamInterface<AfterFix> {};

TEST_P(FixStatus, IsTheCheckOfTheFixedFile) {
    const fs::path file = Write(GetParam().content);
    const int fixed = Run({"check", "--fix", file.string()});
    const std::string fixReport = out_.substr(out_.find("file:     "));
    EXPECT_EQ(fixed, GetParam().status) << out_ << err_;
    EXPECT_EQ(Run({"check", file.string()}), fixed);
    EXPECT_EQ(fixReport, out_);
}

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
    const char* says;
};

class NothingWritten : public FixFile, public testing::WithParamInterface<Untouched> {};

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

TEST_F(FixFile, UnreadableFileExitsTwoAndWritesNothing) {
    const std::string missing = (folder_.Path() / "missing.ini").string();
    EXPECT_EQ(Run({"check", "--fix", missing}), 2);
    EXPECT_EQ(err_, "ostrelle: cannot read " + missing + ": no such file\n");
    EXPECT_EQ(Run({"check", "--fix", "--json", folder_.Path().string()}), 2);
    EXPECT_NE(err_.find("it is a folder"), std::string::npos) << err_;
    EXPECT_NE(out_.find("\"exitStatus\": 2"), std::string::npos) << out_;
    EXPECT_EQ(FileNames(folder_.Path()), std::set<std::string>{});
}

// Writes through the system's own calls; a test overrides the step it is
// about.
class SystemWriter : public FileWriter {
  public:
    std::optional<FileState> State(const fs::path& path) override { return system_.State(path); }
    std::optional<Refusal> WhyNotWritable(const fs::path& path, std::string_view shown) override {
        return system_.WhyNotWritable(path, shown);
    }
    bool MayGiveOwner(const FileState& like) override { return system_.MayGiveOwner(like); }
    Created CreateNew(const fs::path& path, std::string_view bytes, const FileState& like,
                      std::string& error) override {
        return system_.CreateNew(path, bytes, like, error);
    }
    Written Replace(const fs::path& from, const fs::path& to, const FileAsRead& read,
                    std::string& error) override {
        return system_.Replace(from, to, read, error);
    }
    Written WriteInPlace(const fs::path& path, const FileAsRead& read, std::string_view bytes,
                         std::string& error) override {
        return system_.WriteInPlace(path, read, bytes, error);
    }
    void Remove(const fs::path& path) override { system_.Remove(path); }

  private:
    FileWriter& system_ = ostrelle::tool::SystemFileWriter();
};

// A file marked read-only is not written, whoever runs the tool; the check
// is shown as for a file with nothing to fix, and the player is told how to
// make it writable (in words of the platform, tested beside it).
TEST_F(FixFile, ReadOnlyFileIsLeftAsItWas) {
    const fs::path file = Write(kSlips);
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const int status = Run({"check", "--fix", file.string()});
    const std::string out = out_;
    const std::string err = err_;
    EXPECT_EQ(Run({"check", "--fix", "--json", file.string()}), 2);
    const std::string json = out_;
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(status, 2);
    const std::string why = file.string() + " is read-only";
    EXPECT_TRUE(
        err.starts_with("ostrelle: " + why + "; nothing was written; to let the fix write it, "))
        << err;
    EXPECT_EQ(Run({"check", file.string()}), 1);
    EXPECT_EQ(out, "fixed:    nothing, as " + why + "; the file is unchanged\n\n" + out_);
    EXPECT_EQ(ReadBytes(file), kSlips);
    EXPECT_EQ(FileNames(folder_.Path()), std::set<std::string>{"Ostrelle.ini"});

    const Json fields = Json::parse(json);
    std::vector<std::string> names;
    for (const auto& field : fields.items()) {
        names.push_back(field.key());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"file", "fixed", "backup", "settled", "untouched",
                                               "inPlace", "error", "enabled", "switch", "weapons",
                                               "findings", "warnings", "notes", "exitStatus"}));
    EXPECT_EQ(fields["fixed"], Json::array());
    EXPECT_EQ(fields["backup"], nullptr);
    EXPECT_EQ(fields["untouched"], why);
    EXPECT_EQ(fields["error"], err.substr(10, err.size() - 11));
    EXPECT_EQ(fields["exitStatus"], 2);
}

// Another program saves the file while the fix runs, just before the fixed
// text would be written: the file keeps the save, no backup or temporary
// file of the run is left, and the player is told to run the fix again.
struct Edit {
    const char* name;
    bool sameSizeAndTime;  // when true, only the bytes show the edit
    bool secondName;       // the file has two names, so it is written in place
};

class EditingWriter final : public SystemWriter {
  public:
    explicit EditingWriter(const Edit& edit) : edit_(edit) {}

    Written Replace(const fs::path& from, const fs::path& to, const FileAsRead& read,
                    std::string& error) override {
        Save(to);
        return SystemWriter::Replace(from, to, read, error);
    }
    Written WriteInPlace(const fs::path& path, const FileAsRead& read, std::string_view bytes,
                         std::string& error) override {
        Save(path);
        return SystemWriter::WriteInPlace(path, read, bytes, error);
    }

    // What the other program saved.
    std::string saved;

  private:
    // Into the file itself, as editors that keep hard links save.
    void Save(const fs::path& file) {
        const std::string before = ReadBytes(file);
        const fs::file_time_type time = fs::last_write_time(file);
        if (edit_.sameSizeAndTime) {
            saved = before;
            saved[saved.find("carbine")] = 'C';
        } else {
            saved = before + "WEAPON_SHOTGUN_PUMP\r\n";
        }
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.write(saved.data(), static_cast<std::streamsize>(saved.size()));
        out.close();
        if (edit_.sameSizeAndTime) {
            fs::last_write_time(file, time);
        }
    }

    Edit edit_;
};

class EditDuringFix : public FixFile, public testing::WithParamInterface<Edit> {};

TEST_P(EditDuringFix, KeepsTheEditAndWritesNothing) {
    const fs::path file = Write(kSlips);
    std::set<std::string> names{"Ostrelle.ini"};
    const fs::path other = folder_.Path() / "Other.ini";
    if (GetParam().secondName) {
        fs::create_hard_link(file, other);
        names.insert("Other.ini");
    }
    EditingWriter writer(GetParam());
    const FixOutcome run = FixConfiguration(ostrelle::tool::SystemFileAccess(), writer, file);
    ASSERT_NE(writer.saved, "");
    EXPECT_EQ(run.ExitStatus(), 2);
    EXPECT_EQ(ReadBytes(file), writer.saved);
    if (GetParam().secondName) {
        EXPECT_EQ(ReadBytes(other), writer.saved);
    }
    EXPECT_EQ(FileNames(folder_.Path()), names);
    EXPECT_EQ(run.error, file.string() +
                             " changed while it was being fixed (another program wrote it); it "
                             "keeps that change and nothing was written: run the fix again");
    EXPECT_FALSE(run.HasReport());
    EXPECT_EQ(Json::parse(ostrelle::tool::FormatFixJson(file.string(), run)),
              Json({{"file", file.string()},
                    {"error", run.error},
                    {"backup", nullptr},
                    {"exitStatus", 2}}));
}

INSTANTIATE_TEST_SUITE_P(Table, EditDuringFix,
                         testing::Values(Edit{"Longer", false, false},
                                         Edit{"SameSizeAndTime", true, false},
                                         Edit{"LongerWithTwoNames", false, true},
                                         Edit{"SameSizeAndTimeWithTwoNames", true, true}),
                         testing_support::CaseName());

// Mod managers put files in the game folder as hard links to their own copy:
// the fix writes the file itself, so that every name shows it and they stay
// one file.
TEST_F(FixFile, KeepsHardLinks) {
    const fs::path file = Write(kSlips);
    const fs::path other = folder_.Path() / "Other.ini";
    fs::create_hard_link(file, other);
    EXPECT_EQ(Run({"check", "--fix", file.string()}), 0) << err_;
    EXPECT_EQ(PrintableWhole(ReadBytes(file)), PrintableWhole(kSlipsFixed));
    EXPECT_EQ(PrintableWhole(ReadBytes(other)), PrintableWhole(kSlipsFixed));
    EXPECT_TRUE(fs::equivalent(file, other));
    EXPECT_EQ(ReadBytes(file.string() + ".bak"), kSlips);
    EXPECT_EQ(FileNames(folder_.Path()),
              (std::set<std::string>{"Ostrelle.ini", "Ostrelle.ini.bak", "Other.ini"}));
    EXPECT_NE(out_.find("\nwritten:  in place, as " + file.string() +
                        " has 2 names (hard links), and all of them show the fix\n"
                        "backup:   " +
                        file.string() + ".bak, the original as it was\n"),
              std::string::npos)
        << out_;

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

    EXPECT_EQ(Run({"check", "--fix", "--json", file.string()}), 0);
    EXPECT_NE(out_.find("  \"fixed\": [],\n  \"backup\": null,\n  \"settled\": true,\n  "
                        "\"untouched\": null,\n"),
              std::string::npos)
        << out_;
}

// JSON says why a file of CR-only line ends is left alone.
TEST_F(FixFile, JsonSaysWhyACrOnlyFileIsUntouched) {
    const fs::path file = Write("[weapons]\rList=\rWEAPON_RIFLE_VARMINT\r");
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
    FixOutcome run;
    run.made = {{3, ostrelle::tool::FindingCode::SectionSpelling, "[weapons] -> [Weapons]"}};
    run.backup = "Ostrelle.ini.bak";
    run.settled = false;
    EXPECT_EQ(ostrelle::tool::FormatFixSummary(run),
              "fixed:    1 slip, at their lines in the original\n"
              "  line 3    [weapons] -> [Weapons]\n"
              "  (stopped after 10 rounds of fixes with more still to make; the report below "
              "shows what is left)\n"
              "backup:   Ostrelle.ini.bak, the original as it was\n\n");
    EXPECT_EQ(Json::parse(ostrelle::tool::FormatFixJson("Ostrelle.ini", run))["settled"], false);
}

// Fails at the step a test names.
class FailingWriter final : public SystemWriter {
  public:
    enum class Step { Backup, Temporary, Replace };

    explicit FailingWriter(Step step) : step_(step) {}

    Created CreateNew(const fs::path& path, std::string_view bytes, const FileState& like,
                      std::string& error) override {
        const bool backup = path.string().find(".bak") != std::string::npos;
        if ((backup && step_ == Step::Backup) || (!backup && step_ == Step::Temporary)) {
            error = "the disk is full";
            return Created::Failed;
        }
        return SystemWriter::CreateNew(path, bytes, like, error);
    }
    Written Replace(const fs::path& from, const fs::path& to, const FileAsRead& read,
                    std::string& error) override {
        if (step_ == Step::Replace) {
            error = "the file is in use";
            return Written::Failed;
        }
        return SystemWriter::Replace(from, to, read, error);
    }

  private:
    Step step_;
};

struct Failure {
    const char* name;
    FailingWriter::Step step;
    const char* error;  // FILE stands for the file's name
    bool backupKept;
};

std::string NamedFile(std::string text, const std::string& file) {
    for (std::size_t at = text.find("FILE"); at != std::string::npos; at = text.find("FILE", at)) {
        text.replace(at, 4, file);
        at += file.size();
    }
    return text;
}

class FailedWrite : public FixFile, public testing::WithParamInterface<Failure> {};

// The original stays whole, a backup once written stays, no temporary file
// is left, and the status is 2.
TEST_P(FailedWrite, LeavesTheOriginalWhole) {
    const fs::path file = Write(kSlips);
    FailingWriter writer(GetParam().step);
    const FixOutcome run = FixConfiguration(ostrelle::tool::SystemFileAccess(), writer, file);
    EXPECT_EQ(run.ExitStatus(), 2);
    EXPECT_EQ(ReadBytes(file), kSlips);
    const std::string backup = file.string() + ".bak";
    EXPECT_EQ(run.error, NamedFile(GetParam().error, file.string()));
    std::set<std::string> names{"Ostrelle.ini"};
    if (GetParam().backupKept) {
        names.insert("Ostrelle.ini.bak");
        EXPECT_EQ(ReadBytes(backup), kSlips);
    }
    EXPECT_EQ(FileNames(folder_.Path()), names);
    EXPECT_EQ(Json::parse(ostrelle::tool::FormatFixJson(file.string(), run)),
              Json({{"file", file.string()},
                    {"error", run.error},
                    {"backup", GetParam().backupKept ? Json(backup) : Json()},
                    {"exitStatus", 2}}));
}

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
    testing_support::CaseName());

}  // namespace

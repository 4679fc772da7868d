// Writing the fixed file: what is kept when another program saves it
// meanwhile, and when a write fails.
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
#include "tools/ostrelle/support/slipped_ini.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileNames;
using testing_support::PrintTo;
using testing_support::ReadBytes;
using tool_testing::kSlips;
using namespace std::string_literals;
using ostrelle::tool::FileAsRead;
using ostrelle::tool::FileState;
using ostrelle::tool::FileWriter;
using ostrelle::tool::FixConfiguration;
using ostrelle::tool::FixOutcome;
using ostrelle::tool::Intent;
using ostrelle::tool::Json;
using ostrelle::tool::ObstacleFound;
using ostrelle::tool::Unwritable;

class FixFile : public testing::Test {
  protected:
    // Puts content into this test's own folder under name and returns its path; the default name
    // is the one the tests later expect to see listed in the folder.
    fs::path Write(std::string_view content, const char* name = "Ostrelle.ini") {
        return folder_.Write(name, content);
    }

    // Each test gets a fresh folder, so FileNames on it shows exactly what one run of the fix left
    // behind.
    testing_support::TempDir folder_;
};

// Writes through the system's own calls; a test overrides the step it is
// about.
class SystemWriter : public FileWriter {
  public:
    std::optional<FileState> State(const fs::path& path) override { return system_.State(path); }
    std::optional<Unwritable> WhyNotWritable(const fs::path& path) override {
        return system_.WhyNotWritable(path);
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
    ObstacleFound FindObstacle(const fs::path& path, Intent intent) override {
        return system_.FindObstacle(path, intent);
    }

  private:
    // Every override forwards here, so a subclass that overrides only one step still does the real
    // file work for all the others.
    FileWriter& system_ = ostrelle::tool::SystemFileWriter();
};

// Another program saves the file while the fix runs, just before the fixed
// text would be written: the file keeps the save, no backup or temporary
// file of the run is left, and the player is told to run the fix again.
struct Edit {
    const char* name;
    bool sameSizeAndTime;  // when true, only the bytes show the edit
    bool secondName;       // the file has two names, so it is written in place
};

// Simulates the other program's save at the last moment, right before the real Replace or
// WriteInPlace, so the text the fix read no longer matches the file it is about to overwrite.
class EditingWriter final : public SystemWriter {
  public:
    explicit EditingWriter(const Edit& edit) : edit_(edit) {}

    Written Replace(const fs::path& from, const fs::path& to, const FileAsRead& read,
                    std::string& error) override {
        // The save goes to `to`, the player's file being replaced, not to `from`, the fixed text
        // waiting to take its place.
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
        // The bytes and time are taken before writing so that the same-size case can put the time
        // back afterwards.
        const std::string before = ReadBytes(file);
        const fs::file_time_type time = fs::last_write_time(file);
        if (edit_.sameSizeAndTime) {
            saved = before;
            // Upper-cases the first letter of the first "carbine", so the size stays the same;
            // this relies on the written text containing "carbine".
            saved[saved.find("carbine")] = 'C';
        } else {
            // Adds one more CR LF line, so the file grows and its size alone shows the edit.
            saved = before + "WEAPON_SHOTGUN_PUMP\r\n";
        }
        // Opened for both reading and writing, which does not truncate the file: the bytes go into
        // the existing file, so a hard link's other name sees them too. The text is never shorter
        // than before, so the overwrite from the start covers the whole file.
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.write(saved.data(), static_cast<std::streamsize>(saved.size()));
        out.close();
        if (edit_.sameSizeAndTime) {
            // Restores the old modification time, leaving neither size nor time different; only a
            // byte comparison can catch this edit.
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
    // A hard link gives the same file a second name, which, per the Edit comment, makes the fix
    // write in place rather than replace.
    if (GetParam().secondName) {
        fs::create_hard_link(file, other);
        names.insert("Other.ini");
    }
    EditingWriter writer(GetParam());
    const FixOutcome run =
        FixConfiguration(ostrelle::tool::SystemFileAccess(), writer, file).Value();
    // If neither write step ran, saved stays empty and the checks below would test nothing.
    ASSERT_NE(writer.saved, "");
    EXPECT_EQ(run.ExitStatus(), 2);
    EXPECT_EQ(ReadBytes(file), writer.saved);
    if (GetParam().secondName) {
        EXPECT_EQ(ReadBytes(other), writer.saved);
    }
    // Only the original names remain: no .bak and no temporary file is left after the refusal.
    EXPECT_EQ(FileNames(folder_.Path()), names);
    EXPECT_EQ(run.error, file.string() +
                             " changed while it was being fixed (another program wrote it); it "
                             "keeps that change and nothing was written: run the fix again");
    EXPECT_FALSE(run.HasReport());
    // The JSON form reports the same error, with a null backup because none is kept.
    EXPECT_EQ(Json::parse(ostrelle::tool::FormatFixJson(file.string(), run)),
              Json({{"file", file.string()},
                    {"error", run.error},
                    {"backup", nullptr},
                    {"exitStatus", 2}}));
}

// All four combinations, so both write routes, Replace and WriteInPlace, meet an edit that changes
// the size and one that only changes bytes.
INSTANTIATE_TEST_SUITE_P(Table, EditDuringFix,
                         testing::Values(Edit{"Longer", false, false},
                                         Edit{"SameSizeAndTime", true, false},
                                         Edit{"LongerWithTwoNames", false, true},
                                         Edit{"SameSizeAndTimeWithTwoNames", true, true}),
                         testing_support::CaseName());

// When the rounds run out with fixes still to make, the summary says so
// above the report of what is left.
TEST(FixSummary, SaysWhenTheFixesDidNotSettle) {
    FixOutcome run;
    run.made = {{3, ostrelle::tool::FindingCode::SectionSpelling, "[weapons] -> [Weapons]"}};
    run.backup = "Ostrelle.ini.bak";
    // An unsettled run makes the summary add its "stopped after 10 rounds" note between the fixes
    // and the backup line.
    run.settled = false;
    EXPECT_EQ(ostrelle::tool::FormatFixSummary(run),
              "fixed:    1 slip, at their lines in the original\n"
              "  line 3    [weapons] -> [Weapons]\n"
              "  (stopped after 10 rounds of fixes with more still to make; the report below "
              "shows what is left)\n"
              "backup:   Ostrelle.ini.bak, the original as it was\n\n");
    // The JSON form carries the same flag as false.
    EXPECT_EQ(Json::parse(ostrelle::tool::FormatFixJson("Ostrelle.ini", run))["settled"], false);
}

// Fails at the step a test names.
class FailingWriter final : public SystemWriter {
  public:
    // Backup and Temporary fail in CreateNew; Replace fails in Replace.
    enum class Step { Backup, Temporary, Replace };

    explicit FailingWriter(Step step) : step_(step) {}

    Created CreateNew(const fs::path& path, std::string_view bytes, const FileState& like,
                      std::string& error) override {
        // The backup is told from the temporary file only by ".bak" in its path:
        // "Ostrelle.ini.bak" counts as the backup, while "Ostrelle.ini.fixing" or any other new
        // file counts as the temporary one.
        const bool backup = path.string().find(".bak") != std::string::npos;
        if ((backup && step_ == Step::Backup) || (!backup && step_ == Step::Temporary)) {
            error = "the disk is full";
            // Fails before anything is created, with the message the expected error quotes after
            // the colon.
            return Created::Failed;
        }
        return SystemWriter::CreateNew(path, bytes, like, error);
    }
    Written Replace(const fs::path& from, const fs::path& to, const FileAsRead& read,
                    std::string& error) override {
        // Fails whatever the paths, after the backup and the temporary file have been written.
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
    // Whether Ostrelle.ini.bak must still be there, holding the original bytes, after the failure.
    bool backupKept;
};

// Puts file in place of each FILE. For example, with "/t/Ostrelle.ini", "cannot write FILE.bak"
// becomes "cannot write /t/Ostrelle.ini.bak".
std::string NamedFile(std::string text, const std::string& file) {
    for (std::size_t at = text.find("FILE"); at != std::string::npos; at = text.find("FILE", at)) {
        text.replace(at, 4, file);
        // Searching resumes after the inserted name, so a path that itself contains "FILE" is not
        // replaced again.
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
    const FixOutcome run =
        FixConfiguration(ostrelle::tool::SystemFileAccess(), writer, file).Value();
    EXPECT_EQ(run.ExitStatus(), 2);
    // Whatever step fails, the original keeps its bytes exactly.
    EXPECT_EQ(ReadBytes(file), kSlips);
    const std::string backup = file.string() + ".bak";
    EXPECT_EQ(run.error, NamedFile(GetParam().error, file.string()));
    std::set<std::string> names{"Ostrelle.ini"};
    if (GetParam().backupKept) {
        names.insert("Ostrelle.ini.bak");
        // A kept backup must be a byte-for-byte copy of the original.
        EXPECT_EQ(ReadBytes(backup), kSlips);
    }
    EXPECT_EQ(FileNames(folder_.Path()), names);
    EXPECT_EQ(Json::parse(ostrelle::tool::FormatFixJson(file.string(), run)),
              Json({{"file", file.string()},
                    {"error", run.error},
                    {"backup", GetParam().backupKept ? Json(backup) : Json()},
                    {"exitStatus", 2}}));
}

// In the order the steps run: a failed backup leaves nothing written, while a later failure leaves
// the backup already made.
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

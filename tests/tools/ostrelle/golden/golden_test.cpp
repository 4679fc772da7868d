// The tool's text and JSON output for a set of sample files and game folders,
// against files recorded from the tool: a change in any message, field or
// exit status shows here as a diff to review. scripts/update_golden.sh
// rewrites the files from the current build.
//
// Text is compared byte for byte. JSON is compared as parsed values, field
// order included, so that only its layout may change.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/build_paths.h"
#include "support/case_names.h"
#include "support/recordings.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"
#include "tools/ostrelle/support/game_folder.h"

namespace {

using testing_support::PrintTo;

namespace fs = std::filesystem;
using tool_testing::GameFolder;
using tool_testing::ReplaceAll;

// Root of the recordings in the source tree: samples/ holds the input files, and expected/ holds
// one recorded text per case, named after the case.
const fs::path kGolden = fs::path(testing_support::kSourceDir) / "tests/tools/ostrelle/golden";

// What a run left: exit status, both streams, and the file a fix rewrote.
struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
    std::string fileAfter;  // only for runs that name one in `after`
};

// One recorded run. Its name gives the file under expected/, and args are the command line after
// the program name.
struct GoldenCase {
    std::string name;
    // For doctor cases RunDoctor appends the game folder's path after these, so the recording's
    // command line omits it.
    std::vector<std::string> args;
    // Copied into the current folder under their own names: from samples/, or
    // from the source tree when the name has a folder.
    std::vector<std::string> files;
    // Empty means no "--- NAME after" section is recorded and no file is read back.
    std::string after;                       // a file whose bytes after the run are recorded
    // An empty function leaves the GameFolder as it is built.
    std::function<void(GameFolder&)> spoil;  // for doctor: the folder is the last argument
};

// Builds the text kept in expected/: a "$ ostrelle ARGS" line, an "exit N" line, then "--- out"
// and "--- err" sections holding the streams unchanged, and a "--- NAME after" section only when
// after is set. For example, args {"check","x.ini"} with status 1, out "a\n" and err "" give "$
// ostrelle check x.ini\nexit 1\n--- out\na\n--- err\n". The streams are appended as they are, so
// an out that does not end in a newline runs into the "--- err" line.
std::string Record(const std::vector<std::string>& args, const Outcome& outcome,
                   const std::string& after) {
    std::string command = "$ ostrelle";
    for (const std::string& arg : args) {
        command += ' ' + arg;
    }
    std::string text = command + "\nexit " + std::to_string(outcome.status) + "\n--- out\n" +
                       outcome.out + "--- err\n" + outcome.err;
    if (!after.empty()) {
        text += "--- " + after + " after\n" + outcome.fileAfter;
    }
    return text;
}

// Splits a record at its "--- " section lines: name to contents.
std::vector<std::pair<std::string, std::string>> Sections(const std::string& record) {
    // The first section, "head", gathers the command and exit lines before "--- out". Lines keep
    // their newlines, so the section texts joined in order give back the record.
    std::vector<std::pair<std::string, std::string>> sections{{"head", ""}};
    std::size_t at = 0;
    while (at < record.size()) {
        std::size_t end = record.find('\n', at);
        // A last line without a newline runs to the end of the record.
        end = end == std::string::npos ? record.size() : end + 1;
        const std::string line = record.substr(at, end - at);
        // Only these three forms start a section. Any other line beginning "--- " stays in the
        // text of the current section.
        if (line.starts_with("--- ") &&
            (line.ends_with(" after\n") || line == "--- out\n" || line == "--- err\n")) {
            // Drops the "--- " prefix and the trailing newline, so "--- out\n" names the section
            // "out" and "--- Ostrelle.ini after\n" names it "Ostrelle.ini after".
            sections.emplace_back(line.substr(4, line.size() - 5), "");
        } else {
            sections.back().second += line;
        }
        at = end;
    }
    return sections;
}

// A run counts as JSON when any argument is exactly "--json", wherever it stands.
bool IsJsonRun(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--json") != args.end();
}

// Compares section by section. Only the out section of a JSON run is compared as parsed
// ordered_json, so changed values or field order fail while whitespace does not; head, err and
// after sections must match byte for byte. An empty expected out is compared as text, because an
// empty string is not JSON.
void ExpectSameRecord(const std::string& expected, const std::string& actual, bool json) {
    const auto want = Sections(expected);
    const auto got = Sections(actual);
    // A different count means a section appeared or vanished. ASSERT stops here, before the loop
    // indexes past the shorter list.
    ASSERT_EQ(want.size(), got.size()) << actual;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(want[i].first, got[i].first);
        if (json && want[i].first == "out" && !want[i].second.empty()) {
            // parse throws on text that is not JSON, and the exception fails the test.
            const auto wantJson = nlohmann::ordered_json::parse(want[i].second);
            const auto gotJson = nlohmann::ordered_json::parse(got[i].second);
            EXPECT_EQ(wantJson, gotJson) << "expected:\n"
                                         << wantJson.dump(2) << "\nactual:\n"
                                         << gotJson.dump(2);
        } else {
            EXPECT_EQ(want[i].second, got[i].second) << "in section " << want[i].first;
        }
    }
}

// Each doctor case gets a fresh GameFolder made for OSTRELLE_VERSION, spoiled if the case has a
// spoil, and its path is passed as the last argument.
Outcome RunDoctor(const GoldenCase& c) {
    GameFolder folder(OSTRELLE_VERSION);
    if (c.spoil) {
        c.spoil(folder);
    }
    std::vector<std::string> args = c.args;
    args.push_back(folder.path().string());
    Outcome outcome;
    outcome.status = tool_testing::Cli(args, outcome.out, outcome.err);
    // The folder's own name differs from run to run; in JSON its separators
    // are escaped.
    for (std::string* text : {&outcome.out, &outcome.err}) {
        // dump() writes the path as a JSON string, with escapes and surrounding quotes. Stripping
        // the quotes leaves the form the path takes inside JSON output, so both that form and the
        // plain path become GAME_FOLDER.
        const std::string quoted = nlohmann::json(folder.path().string()).dump();
        ReplaceAll(*text, quoted.substr(1, quoted.size() - 2), "GAME_FOLDER");
        ReplaceAll(*text, folder.path().string(), "GAME_FOLDER");
        // The separator right after the folder becomes "/" in both the JSON-escaped form (two
        // backslashes) and the plain form (one). The escaped form is replaced first so its second
        // backslash is not left behind, and recordings read the same on every platform. Separators
        // deeper in a path are not changed.
        ReplaceAll(*text, "GAME_FOLDER\\\\", "GAME_FOLDER/");  // as JSON writes a backslash
        ReplaceAll(*text, "GAME_FOLDER\\", "GAME_FOLDER/");
    }
    return outcome;
}

// The other commands run in a fresh TempDir holding copies of the case's files. The working
// directory is set there for the run, so relative arguments such as "clean.ini" reach the copies.
Outcome RunInFolder(const GoldenCase& c) {
    testing_support::TempDir folder;
    for (const fs::path name : c.files) {
        // "tools/ostrelle/examples/cocking.scenario" has a parent path and comes from the source
        // root, while "clean.ini" comes from samples/. Either way the copy keeps only the file
        // name.
        const fs::path from = name.has_parent_path() ? fs::path(testing_support::kSourceDir) / name
                                                     : kGolden / "samples" / name;
        // copy_file with default options throws when the source is missing or the target already
        // exists, so two files with the same name in one case fail the test.
        fs::copy_file(from, folder.Path() / name.filename());
    }
    Outcome outcome;
    {
        testing_support::InDirectory here(folder.Path());
        outcome.status = tool_testing::Cli(c.args, outcome.out, outcome.err);
    }
    if (!c.after.empty()) {
        // Read by absolute path, so it does not depend on the working directory.
        outcome.fileAfter = testing_support::ReadBytes(folder.Path() / c.after);
    }
    return outcome;
}

class Golden : public testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, OutputMatchesTheRecording) {
    const GoldenCase& c = GetParam();
    // front() needs at least one argument, and every case below has one.
    const bool doctor = c.args.front() == "doctor";
    const Outcome outcome = doctor ? RunDoctor(c) : RunInFolder(c);
    const std::string actual = Record(c.args, outcome, c.after);
    const fs::path file = kGolden / "expected" / (c.name + ".txt");
    // While recordings are being rewritten, the new record becomes the expected file and the test
    // is skipped without a comparison.
    if (testing_support::RewritingRecordings()) {
        testing_support::WriteFile(file, actual);
        GTEST_SKIP() << "rewrote " << file.string();
    }
    // A new case fails here until its file has been recorded.
    ASSERT_TRUE(fs::exists(file)) << file << " is missing: run scripts/update_golden.sh";
    ExpectSameRecord(testing_support::ReadBytes(file), actual, IsJsonRun(c.args));
}

// Each of the nine samples gets a text and a --json check case. Five get --fix cases that record
// the sample's bytes after the run, and two get --dry-run cases with no after section. For
// example, "fix_json_names" runs "check --fix --json names.ini" and records names.ini afterwards.
std::vector<GoldenCase> CheckCases() {
    std::vector<GoldenCase> cases;
    for (const char* sample : {"clean", "names", "slips", "bom_crlf", "latin1_name", "utf16",
                               "empty", "empty_list", "switch_late"}) {
        const std::string file = std::string(sample) + ".ini";
        cases.push_back({std::string("check_") + sample, {"check", file}, {file}, "", {}});
        cases.push_back(
            {std::string("check_json_") + sample, {"check", "--json", file}, {file}, "", {}});
    }
    for (const char* sample : {"names", "slips", "bom_crlf", "latin1_name", "clean"}) {
        const std::string file = std::string(sample) + ".ini";
        // after is the file itself, so the recording shows what the fix left in it.
        cases.push_back({std::string("fix_") + sample, {"check", "--fix", file}, {file}, file, {}});
        cases.push_back({std::string("fix_json_") + sample,
                         {"check", "--fix", "--json", file},
                         {file},
                         file,
                         {}});
    }
    for (const char* sample : {"names", "clean"}) {
        const std::string file = std::string(sample) + ".ini";
        cases.push_back({std::string("dry_run_") + sample,
                         {"check", "--fix", "--dry-run", file},
                         {file},
                         "",
                         {}});
        cases.push_back({std::string("dry_run_json_") + sample,
                         {"check", "--fix", "--dry-run", "--json", file},
                         {file},
                         "",
                         {}});
    }
    // No files are copied, so missing.ini does not exist in the folder when the tool runs.
    cases.push_back({"check_json_missing", {"check", "--json", "missing.ini"}, {}, "", {}});
    cases.push_back({"fix_json_missing", {"check", "--fix", "--json", "missing.ini"}, {}, "", {}});
    return cases;
}

// Cases without files run in an empty folder. Doctor cases build their own folder and take no
// files.
std::vector<GoldenCase> OtherCases() {
    return {
        {"help", {"--help"}, {}, "", {}},
        {"unknown_command", {"bogus"}, {}, "", {}},
        {"weapons", {"weapons"}, {}, "", {}},
        {"weapons_json", {"weapons", "--json"}, {}, "", {}},
        {"weapons_json_revolver", {"weapons", "--json", "revolver"}, {}, "", {}},
        {"sim_cocking",
         {"sim", "cocking.scenario", "--ini", "clean.ini"},
         {"clean.ini", "tools/ostrelle/examples/cocking.scenario"},
         "",
         {}},
        {"doctor", {"doctor"}, {}, "", {}},
        {"doctor_json", {"doctor", "--json"}, {}, "", {}},
        {"doctor_json_slips",
         {"doctor", "--json"},
         {},
         "",
         [](GameFolder& f) {
             // Replaces the folder's Ostrelle.ini with samples/names.ini, so doctor reports on
             // that sample's contents.
             f.Put("Ostrelle.ini", testing_support::ReadBytes(kGolden / "samples/names.ini"));
         }},
        {"doctor_json_parts_missing",
         {"doctor", "--json"},
         {},
         "",
         [](GameFolder& f) {
             // Takes two files out and puts plain text under a .dll name.
             f.Remove("dinput8.dll");
             f.Remove("Ostrelle.ini");
             f.Put("ScriptHookRDR2.dll", "not a program");
         }},
        {"doctor_json_host_failure",
         {"doctor", "--json"},
         {},
         "",
         [](GameFolder& f) {
             // Gives the folder a log with an INIT line and a FATAL line. The same spoil is
             // recorded both with and without --json.
             f.Put("ScriptHookRDR2.log", "INIT: ok\nFATAL: Unknown game version\n");
         }},
        {"doctor_host_failure",
         {"doctor"},
         {},
         "",
         [](GameFolder& f) {
             f.Put("ScriptHookRDR2.log", "INIT: ok\nFATAL: Unknown game version\n");
         }},
    };
}

// One test runs over two lists, with the Check and Commands prefixes keeping their test names
// apart. The recording files go by case name alone, so a name used in both lists would share one
// file.
INSTANTIATE_TEST_SUITE_P(Check, Golden, testing::ValuesIn(CheckCases()),
                         testing_support::CaseName());
INSTANTIATE_TEST_SUITE_P(Commands, Golden, testing::ValuesIn(OtherCases()),
                         testing_support::CaseName());

}  // namespace

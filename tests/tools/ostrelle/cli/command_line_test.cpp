// The command line of every command: help, version, the end of options, and
// each way the arguments can be wrong, with its exit status and message.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ostrelle/cli/cli.h"
#include "ostrelle/common/json.h"
#include "ostrelle/platform/memory_file_access.h"
#include "ostrelle/platform/memory_file_writer.h"
#include "ostrelle/platform/memory_settings.h"
#include "support/case_names.h"
#include "tools/ostrelle/support/cli_capture.h"
#include "tools/ostrelle/support/game_folder.h"

namespace {

using testing_support::PrintTo;
using tool_testing::Cli;

// One row: the arguments after the program name, the expected exit status, and a text whose
// meaning depends on that status.
struct CommandLineCase {
    const char* name;
    // Empty means no arguments at all, as in the NoCommand row.
    std::vector<std::string> arguments;
    int status;
    // With status 0, found on standard output; otherwise the start of the
    // message on standard error, after "ostrelle: ".
    std::string says;
};

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

// --json among a command's options, before any "--"; sim has none.
bool TakesJson(const std::vector<std::string>& arguments) {
    // With no arguments there is no command and so no JSON; sim is left out because it refuses
    // --json as an unknown option.
    if (arguments.empty() || arguments.front() == "sim") {
        return false;
    }
    // Only options before "--" count: after it --json is a name, as in
    // JsonAfterTheEndOfOptionsIsAName. The search starts after the command, so {"--json"} alone
    // takes no JSON.
    const auto end = std::find(arguments.begin(), arguments.end(), "--");
    return std::find(arguments.begin() + 1, end, "--json") != end;
}

// A usage error prints its message on standard error followed by the usage;
// on standard output nothing, or, asked for JSON, one object that says it.
TEST_P(CommandLine, EndsWithItsStatusAndMessage) {
    const CommandLineCase& c = GetParam();
    std::string out;
    std::string err;
    // Both streams are printed when the status differs.
    EXPECT_EQ(Cli(c.arguments, out, err), c.status) << out << err;
    // On success, says need only appear somewhere in standard output, and standard error must stay
    // empty.
    if (c.status == 0) {
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_EQ(err, "");
        return;
    }
    // Standard error starts with the prefix and the row's text; the row may give only the start,
    // as WeaponsJsonUnknownGroup does.
    EXPECT_TRUE(err.starts_with("ostrelle: " + c.says)) << err;
    // A blank line separates the message from the usage that follows it on standard error.
    EXPECT_NE(err.find("\n\nusage: ostrelle doctor"), std::string::npos) << err;
    if (!TakesJson(c.arguments)) {
        EXPECT_EQ(out, "");
        return;
    }
    // The trailing false asks for no exception on bad input, so malformed output fails the
    // is_object assert instead of throwing.
    const ostrelle::tool::Json json = ostrelle::tool::Json::parse(out, nullptr, false);
    ASSERT_TRUE(json.is_object()) << out;
    // Exactly one key, "error", which holds the message, the usage and the exit status.
    ASSERT_EQ(json.size(), 1u) << out;
    const ostrelle::tool::Json& error = json.at("error");
    EXPECT_TRUE(error.at("message").get<std::string>().starts_with(c.says)) << out;
    EXPECT_TRUE(error.at("usage").get<std::string>().starts_with("usage: ostrelle doctor")) << out;
    EXPECT_EQ(error.at("exitStatus"), c.status) << out;
}

// For sim, --help wins only when it comes before a wrong option; for check, a wrong option fails
// the run even after --help (CheckHelpBeforeAWrongOption). --dry-run is refused without --fix,
// even alongside --json and a file. After "--" every argument is a name, so two of them are too
// many for check.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    testing::Values(
        CommandLineCase{"Help", {"--help"}, 0, "usage: ostrelle doctor"},
        CommandLineCase{"ShortHelp", {"-h"}, 0, "usage: ostrelle doctor"},
        CommandLineCase{"HelpCommand", {"help"}, 0, "usage: ostrelle doctor"},
        CommandLineCase{"CheckHelp", {"check", "-h"}, 0, "usage: ostrelle doctor"},
        CommandLineCase{"CheckHelpWithFix", {"check", "--fix", "--help"}, 0, "ostrelle check"},
        CommandLineCase{"DoctorHelp", {"doctor", "--help"}, 0, "usage: ostrelle doctor"},
        CommandLineCase{"WeaponsHelp", {"weapons", "-h"}, 0, "usage: ostrelle doctor"},
        CommandLineCase{"SimHelp", {"sim", "--help"}, 0, "usage: ostrelle doctor"},
        CommandLineCase{"Version", {"--version"}, 0, "ostrelle " OSTRELLE_VERSION "\n"},
        CommandLineCase{"ShortVersion", {"-V"}, 0, "ostrelle " OSTRELLE_VERSION "\n"},
        CommandLineCase{"NoCommand", {}, 2, "no command"},
        CommandLineCase{"UnknownCommand", {"inspect"}, 2, "unknown command inspect"},
        CommandLineCase{"OptionInPlaceOfACommand", {"--json"}, 2, "unknown command --json"},
        CommandLineCase{"CheckUnknownOption", {"check", "--all"}, 2, "check has no option --all"},
        CommandLineCase{"CheckUnknownShortOption", {"check", "-x"}, 2, "check has no option -x"},
        CommandLineCase{"CheckTwoFiles", {"check", "a.ini", "b.ini"}, 2, "check takes one file"},
        CommandLineCase{"DryRunWithoutFix",
                        {"check", "--dry-run"},
                        2,
                        "--dry-run shows what --fix would change, so it goes with --fix"},
        CommandLineCase{"DryRunWithJsonWithoutFix",
                        {"check", "--json", "--dry-run", "a.ini"},
                        2,
                        "--dry-run shows what --fix would change, so it goes with --fix"},
        CommandLineCase{"TwoNamesAfterTheEndOfOptions",
                        {"check", "--", "-a.ini", "-b.ini"},
                        2,
                        "check takes one file"},
        CommandLineCase{"DoctorNoFix", {"doctor", "--fix"}, 2, "doctor has no option --fix"},
        CommandLineCase{
            "DoctorNoDryRun", {"doctor", "--dry-run"}, 2, "doctor has no option --dry-run"},
        CommandLineCase{"DoctorTwoFolders", {"doctor", "a", "b"}, 2, "doctor takes one folder"},
        CommandLineCase{
            "WeaponsUnknownOption", {"weapons", "--all"}, 2, "weapons has no option --all"},
        CommandLineCase{"WeaponsNoFix", {"weapons", "--fix"}, 2, "weapons has no option --fix"},
        CommandLineCase{
            "WeaponsTwoGroups", {"weapons", "bow", "lasso"}, 2, "weapons takes one group"},
        CommandLineCase{"WeaponsUnknownGroup",
                        {"weapons", "bows"},
                        2,
                        "no weapon group bows; the groups are revolver, pistol, repeater"},
        CommandLineCase{"SimWithoutScenario", {"sim"}, 2, "sim needs a scenario file"},
        CommandLineCase{
            "SimIniWithoutScenario", {"sim", "--ini", "a.ini"}, 2, "sim needs a scenario file"},
        CommandLineCase{
            "SimIniWithoutName", {"sim", "s.txt", "--ini"}, 2, "--ini needs a file name"},
        CommandLineCase{"SimUnknownOption", {"sim", "-x", "s.txt"}, 2, "sim has no option -x"},
        CommandLineCase{"SimNoJson", {"sim", "--json", "s.txt"}, 2, "sim has no option --json"},
        CommandLineCase{
            "SimTwoScenarios", {"sim", "a.txt", "b.txt"}, 2, "unexpected argument b.txt"},
        CommandLineCase{"SimEmptyScenarioName", {"sim", ""}, 2, "sim needs a scenario file"},
        CommandLineCase{"SimHelpBeforeAWrongOption", {"sim", "--help", "-x"}, 0, "usage: ostrelle"},
        CommandLineCase{
            "SimWrongOptionBeforeHelp", {"sim", "-x", "--help"}, 2, "sim has no option -x"},
        CommandLineCase{
            "CheckHelpBeforeAWrongOption", {"check", "--help", "-x"}, 2, "check has no option -x"},
        CommandLineCase{"InstallHelp", {"install", "--help"}, 0, "ostrelle install"},
        CommandLineCase{"UninstallHelp", {"uninstall", "-h"}, 0, "ostrelle uninstall"},
        CommandLineCase{
            "InstallUnknownOption", {"install", "--force"}, 2, "install has no option --force"},
        CommandLineCase{"InstallNoFix", {"install", "--fix"}, 2, "install has no option --fix"},
        CommandLineCase{"InstallTwoFolders", {"install", "a", "b"}, 2, "install takes one folder"},
        CommandLineCase{
            "UninstallUnknownOption", {"uninstall", "--all"}, 2, "uninstall has no option --all"},
        CommandLineCase{
            "UninstallTwoFolders", {"uninstall", "a", "b"}, 2, "uninstall takes one folder"},
        CommandLineCase{"InstallJsonHelp", {"install", "--json", "--help"}, 0, "usage: ostrelle"},
        CommandLineCase{"InstallJsonUnknownOption",
                        {"install", "--json", "--bogus"},
                        2,
                        "install has no option --bogus"},
        CommandLineCase{"InstallUnknownOptionThenJson",
                        {"install", "--bogus", "--json"},
                        2,
                        "install has no option --bogus"},
        CommandLineCase{"UninstallJsonUnknownOption",
                        {"uninstall", "--json", "--bogus"},
                        2,
                        "uninstall has no option --bogus"},
        CommandLineCase{"DoctorJsonUnknownOption",
                        {"doctor", "--json", "--bogus"},
                        2,
                        "doctor has no option --bogus"},
        CommandLineCase{"InstallJsonTwoFolders",
                        {"install", "--json", "a", "b"},
                        2,
                        "install takes one folder"},
        CommandLineCase{"UninstallJsonTwoFolders",
                        {"uninstall", "--json", "a", "b"},
                        2,
                        "uninstall takes one folder"},
        CommandLineCase{
            "DoctorJsonTwoFolders", {"doctor", "--json", "a", "b"}, 2, "doctor takes one folder"},
        CommandLineCase{
            "CheckJsonUnknownOption", {"check", "--json", "-x"}, 2, "check has no option -x"},
        CommandLineCase{
            "WeaponsJsonUnknownGroup", {"weapons", "--json", "bows"}, 2, "no weapon group bows"},
        CommandLineCase{"JsonAfterTheEndOfOptionsIsAName",
                        {"doctor", "--", "--json", "b"},
                        2,
                        "doctor takes one folder"}),
    testing_support::CaseName());

// After "--" a name that starts with "-" is a file, here one that is not
// there: what is said is that it cannot be read, not the usage.
TEST(CommandLineEnd, NamesAfterItAreFiles) {
    std::string out;
    std::string err;
    // After "--", -h is a file name rather than help, so the run fails with status 2 on reading it
    // and prints no usage.
    EXPECT_EQ(Cli({"check", "--", "-h"}, out, err), 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err.find("usage:"), std::string::npos) << err;
    // The message names the file -h.
    EXPECT_NE(err.find("-h"), std::string::npos) << err;
}

// The commands meet the system they are handed, never the machine's own: here
// files that exist only in memory, and a program folder among them.
TEST(HandedSystem, CommandsReadTheFilesTheyAreGiven) {
    // Files exist only in this in-memory access, and the writer below is built over the same
    // object, so writes land there too.
    ostrelle::tool::MemoryFileAccess files;
    files.AddFile("/memory/game/Ostrelle.ini", tool_testing::kCleanIni);
    ostrelle::tool::MemoryFileWriter writer(files);
    ostrelle::tool::MemorySettings settings;
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in;
    // Everything RunCli touches comes through this value: file access, writer, settings, the three
    // streams with no interactive input, and two folder paths with an empty optional.
    const ostrelle::tool::ToolSystem system{files,
                                            writer,
                                            settings,
                                            {out, err, in, ostrelle::tool::Interactive::No},
                                            {"/memory/game", "/memory/release", std::nullopt}};

    // Status 0 shows check found and read the file at the in-memory path.
    EXPECT_EQ(ostrelle::tool::RunCli({"check", "/memory/game/Ostrelle.ini"}, system), 0)
        << out.str() << err.str();
    EXPECT_EQ(err.str(), "");

    // Clears standard output so the doctor's output is checked on its own; err is still empty from
    // the check run.
    out.str("");
    // doctor reports the first folder handed in the system, as its output shows, and ends with
    // status 2 here even though Ostrelle.ini is found.
    EXPECT_EQ(ostrelle::tool::RunCli({"doctor"}, system), 2) << out.str() << err.str();
    EXPECT_NE(out.str().find(" doctor: /memory/game\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\nOstrelle.ini        found\n"), std::string::npos) << out.str();
    EXPECT_EQ(err.str(), "");
}

constexpr char kMemoryIni[] = "/memory/Ostrelle.ini";
constexpr char kMemoryBackup[] = "/memory/Ostrelle.ini.bak";
// A lowercase section header, which --fix mends into kSlipFixed.
constexpr char kSlip[] = "[weapons]\nList=\nWEAPON_RIFLE_BOLTACTION\n";
constexpr char kSlipFixed[] = "[Weapons]\nList=\nWEAPON_RIFLE_BOLTACTION\n";
// Content that another write puts in place during the fix, in the ChangedWhileWriting row.
constexpr char kWrittenMeanwhile[] = "[Weapons]\nList=\nWEAPON_BOW\n";

// check --fix writing through the writer it is handed: every way a write
// ends, on files in memory.
struct HandedWriterCase {
    const char* name;
    // Sets the writer's behaviour before the run: nothing, a refusal, failing writes, or a write
    // by someone else meanwhile.
    void (*arrange)(ostrelle::tool::MemoryFileWriter& writer);
    int status;
    std::string err;
    std::string file;                   // what Ostrelle.ini holds after
    std::optional<std::string> backup;  // what Ostrelle.ini.bak holds, when it is there
};

class HandedWriter : public testing::TestWithParam<HandedWriterCase> {};

TEST_P(HandedWriter, FixEndsAsTheWriteDoes) {
    const HandedWriterCase& c = GetParam();
    ostrelle::tool::MemoryFileAccess files;
    files.AddFile(kMemoryIni, kSlip);
    ostrelle::tool::MemoryFileWriter writer(files);
    // Arranged before the run so the writer's behaviour applies to every write the fix makes.
    c.arrange(writer);
    ostrelle::tool::MemorySettings settings;
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in;
    const ostrelle::tool::ToolSystem system{files,
                                            writer,
                                            settings,
                                            {out, err, in, ostrelle::tool::Interactive::No},
                                            {"/memory", "/memory", std::nullopt}};
    EXPECT_EQ(ostrelle::tool::RunCli({"check", "--fix", kMemoryIni}, system), c.status)
        << out.str() << err.str();
    // Error must start with the row's text, which may be only a prefix, as in ChangedWhileWriting.
    EXPECT_TRUE(err.str().starts_with(c.err)) << err.str();
    // An empty expected error requires an empty actual one, which starts_with alone would let
    // pass.
    EXPECT_EQ(c.err.empty(), err.str().empty()) << err.str();
    EXPECT_EQ(files.ReadWhole(kMemoryIni), c.file);
    // Compared with an optional, so a nullopt row requires that no backup exists, and any other
    // row requires a backup with exactly those bytes.
    EXPECT_EQ(files.ReadWhole(kMemoryBackup), c.backup);
}

// Writes: the fix stores kSlipFixed and keeps kSlip as the backup, status 0. Refused: read-only,
// nothing written and no backup. HeldByAnotherProgram: the replace fails, yet a backup exists, so
// both files hold kSlip. ChangedWhileWriting: the other content stays and no backup remains.
INSTANTIATE_TEST_SUITE_P(
    Table, HandedWriter,
    testing::Values(
        HandedWriterCase{"Writes", [](ostrelle::tool::MemoryFileWriter&) {}, 0, "", kSlipFixed,
                         kSlip},
        HandedWriterCase{"Refused",
                         [](ostrelle::tool::MemoryFileWriter& writer) {
                             // Refuses writes to the INI as read-only; the expected error then
                             // gives the steps for clearing that.
                             writer.Refuse(kMemoryIni,
                                           {ostrelle::tool::WriteBar::ReadOnly,
                                            ostrelle::tool::Permissions::AccessLists, "", "", ""});
                         },
                         2,
                         "ostrelle: /memory/Ostrelle.ini is read-only; nothing was written; to let "
                         "the fix write it, right-click it in Explorer, choose Properties, clear "
                         "Read-only and press OK\n",
                         kSlip, std::nullopt},
        HandedWriterCase{"HeldByAnotherProgram",
                         [](ostrelle::tool::MemoryFileWriter& writer) {
                             // Writes to the INI fail with this reason, which the error message
                             // quotes.
                             writer.FailWrites(kMemoryIni, "it is in use");
                         },
                         2,
                         "ostrelle: cannot replace /memory/Ostrelle.ini: it is in use; it is as "
                         "it was, and so is its backup /memory/Ostrelle.ini.bak\n",
                         kSlip, kSlip},
        HandedWriterCase{"ChangedWhileWriting",
                         [](ostrelle::tool::MemoryFileWriter& writer) {
                             // Puts kWrittenMeanwhile in the file while the fix is writing, so the
                             // fix sees a change it did not make.
                             writer.WriteMeanwhile(kMemoryIni, kWrittenMeanwhile);
                         },
                         2, "ostrelle: /memory/Ostrelle.ini changed while it was being fixed",
                         kWrittenMeanwhile, std::nullopt}),
    testing_support::CaseName());

}  // namespace

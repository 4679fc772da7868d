// The window's install state and verdict, from the doctor's report of a game
// folder in memory.
#include "ostrelle/setup/doctor_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

#include "ostrelle/platform/memory_file_access.h"
#include "support/case_names.h"
#include "tools/ostrelle/support/pe_builder.h"

namespace {

using ostrelle::tool::Diagnose;
using ostrelle::tool::DoctorReport;
using ostrelle::tool::InstallAction;
using ostrelle::tool::InstallState;
using ostrelle::tool::InstallStateOf;
using ostrelle::tool::MemoryFileAccess;
using ostrelle::tool::ModuleState;
using ostrelle::tool::VerdictKind;
using ostrelle::tool::VerdictLine;
using ostrelle::tool::VerdictLines;
using testing_support::PrintTo;
using Version = std::array<std::uint16_t, 4>;

constexpr char kRelease[] = "2.3.4";

// Bytes of a built program image carrying the given four-number version and product name, if any;
// only the module in these tests gets the product "Ostrelle".
std::string ProgramOf(std::optional<Version> version, std::optional<std::string> product) {
    return tool_testing::BuildPe({true, version, true, std::move(product)}).bytes;
}

// Every part in place but the module, which the test puts in or leaves out.
MemoryFileAccess GameWithout() {
    // The game program, the script hook, a loader with no version and a settings file with one
    // listed weapon, all under "game".
    MemoryFileAccess files;
    files.AddFile("game/RDR2.exe", ProgramOf(Version{1, 0, 1491, 50}, std::nullopt));
    files.AddFile("game/ScriptHookRDR2.dll", ProgramOf(Version{1, 0, 1491, 17}, std::nullopt));
    files.AddFile("game/dinput8.dll", ProgramOf(std::nullopt, std::nullopt));
    files.AddFile("game/Ostrelle.ini", "[Weapons]\nList=\nWEAPON_RIFLE_BOLTACTION\n");
    return files;
}

// One row of the install-state table: the module's version (or none), the state it should read as,
// the version text shown for it, the install action offered and whether Uninstall is offered.
struct StateCase {
    const char* name;
    std::optional<Version> module;  // none: no Ostrelle.asi
    ModuleState state;
    std::string installed;
    InstallAction install;
    bool uninstall;
};

class SetupInstallState : public testing::TestWithParam<StateCase> {};

TEST_P(SetupInstallState, FollowsTheModulesVersion) {
    const StateCase& c = GetParam();
    MemoryFileAccess files = GameWithout();
    // The module goes in only when the case gives it a version, so NotInstalled runs on the bare
    // game folder.
    if (c.module) {
        files.AddFile("game/Ostrelle.asi", ProgramOf(*c.module, "Ostrelle"));
    }
    // The state comes from the doctor's report, not from the files directly, with the same release
    // given to both calls.
    const InstallState state = InstallStateOf(Diagnose(files, "game", kRelease), kRelease);
    EXPECT_EQ(state.module, c.state);
    EXPECT_EQ(state.installed, c.installed);
    EXPECT_EQ(state.release, kRelease);
    EXPECT_EQ(state.install, c.install);
    EXPECT_EQ(state.uninstall, c.uninstall);
}

const StateCase kStateCases[] = {
    {"NotInstalled", std::nullopt, ModuleState::NotInstalled, "", InstallAction::Install, false},
    {"SameRelease", Version{2, 3, 4, 0}, ModuleState::SameRelease, "2.3.4.0",
     InstallAction::Install, true},
    {"Older", Version{2, 2, 9, 0}, ModuleState::Older, "2.2.9.0", InstallAction::Update, true},
    {"OlderInTheLastNumber", Version{2, 3, 3, 9}, ModuleState::Older, "2.3.3.9",
     InstallAction::Update, true},
    {"Newer", Version{3, 0, 0, 0}, ModuleState::Newer, "3.0.0.0", InstallAction::Install, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SetupInstallState, testing::ValuesIn(kStateCases),
                         testing_support::CaseName());

// With no files at all the folder cannot be diagnosed, and the state offers neither action.
TEST(SetupInstallState, NothingToDoWithoutAFolder) {
    MemoryFileAccess files;
    const InstallState state = InstallStateOf(Diagnose(files, "nowhere", kRelease), kRelease);
    EXPECT_EQ(state.install, InstallAction::None);
    EXPECT_FALSE(state.uninstall);
}

// The kinds of the lines in their order, for counting them.
std::vector<VerdictKind> KindsOf(const std::vector<VerdictLine>& lines) {
    std::vector<VerdictKind> kinds;
    for (const VerdictLine& line : lines) {
        kinds.push_back(line.kind);
    }
    return kinds;
}

// The lines are the doctor's own: each stands in what `ostrelle doctor`
// prints, and they come parts first, then warnings, notes and the summary.
TEST(SetupVerdict, SaysWhatTheDoctorSaysInItsOrder) {
    MemoryFileAccess files = GameWithout();
    files.AddFile("game/Ostrelle.asi", ProgramOf(Version{2, 2, 9, 0}, "Ostrelle"));
    const DoctorReport report = Diagnose(files, "game", kRelease);
    const std::vector<VerdictLine> lines = VerdictLines(report);
    const std::string printed = FormatDoctor(report);
    ASSERT_FALSE(report.findings.empty());
    for (const VerdictLine& line : lines) {
        // A non-empty label must appear followed by a blank, as the doctor prints it.
        EXPECT_NE(printed.find(line.label + (line.label.empty() ? "" : " ")), std::string::npos)
            << line.label;
        // The printed text is wrapped at blanks: its first words are enough.
        EXPECT_NE(printed.find(line.text.substr(0, 30)), std::string::npos) << line.text;
    }
    // Sorting by kind checks the grouping: the enum's order is the order the lines must come in.
    EXPECT_TRUE(
        std::is_sorted(lines.begin(), lines.end(),
                       [](const VerdictLine& a, const VerdictLine& b) { return a.kind < b.kind; }));
    const std::vector<VerdictKind> kinds = KindsOf(lines);
    // One line per part, finding and note, so no report entry is dropped or doubled.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), VerdictKind::Part),
              static_cast<std::ptrdiff_t>(report.parts.size()));
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), VerdictKind::Warning),
              static_cast<std::ptrdiff_t>(report.findings.size()));
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), VerdictKind::Note),
              static_cast<std::ptrdiff_t>(report.notes.size()));
    EXPECT_EQ(lines.back().kind, VerdictKind::Summary);
    // The release-mismatch line must be a warning and carry a fix for the player.
    const auto version = std::find_if(lines.begin(), lines.end(), [](const VerdictLine& line) {
        return line.text.find("different releases") != std::string::npos;
    });
    ASSERT_NE(version, lines.end());
    EXPECT_EQ(version->kind, VerdictKind::Warning);
    EXPECT_FALSE(version->fix.empty());
}

TEST(SetupVerdict, AFolderThatCannotBeReadSaysWhy) {
    MemoryFileAccess files;
    // An empty file access makes "nowhere" unreadable.
    const DoctorReport report = Diagnose(files, "nowhere", kRelease);
    const std::vector<VerdictLine> lines = VerdictLines(report);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].kind, VerdictKind::Summary);
    // rfind from position 0 returns 0 only when the text starts with the prefix.
    EXPECT_EQ(lines[0].text.rfind("cannot look into this folder: ", 0), 0U) << lines[0].text;
    EXPECT_NE(FormatDoctor(report).find(lines[0].text), std::string::npos);
}

}  // namespace

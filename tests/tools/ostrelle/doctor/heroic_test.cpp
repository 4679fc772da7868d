// A game Heroic installed from Epic and runs through wine: the doctor finds
// Heroic's record of it, and its advice for the ASI loader names Heroic's
// game settings, not Steam's launch options.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ostrelle/common/json.h"
#include "ostrelle/discovery/heroic_launch.h"
#include "ostrelle/doctor/doctor.h"
#include "ostrelle/platform/memory_file_access.h"
#include "ostrelle/platform/memory_settings.h"
#include "tools/ostrelle/support/game_folder.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::DoctorReport;
using ostrelle::tool::FindHeroicLaunch;
using ostrelle::tool::HeroicLaunch;
using ostrelle::tool::Json;
using ostrelle::tool::SystemKind;

// The installed record that maps the app "Heron" to its install path. The test expects
// "/games/RDR2" to be found through it, while "/games/Other", which has an exe too but no record,
// is not.
constexpr char kInstalled[] = R"({"Heron": {"app_name": "Heron", "install_path": "/games/RDR2",
                                             "title": "Red Dead Redemption 2"}})";

// Builds the game's settings file for "Heron". Its environment list always holds DXVK_HUD and
// gains WINEDLLOVERRIDES only for a non-null value. So Settings("dinput8=n,b") gives two entries
// and Settings(nullptr) gives one, whose launch is expected to report no overrides.
std::string Settings(const char* overrides) {
    return std::string(R"({"Heron": {"wineVersion": {}, "enviromentOptions": [)") +
           R"({"key": "DXVK_HUD", "value": "fps"})" +
           (overrides
                ? std::string(R"(, {"key": "WINEDLLOVERRIDES", "value": ")") + overrides + "\"}"
                : std::string()) +
           "]}}";
}

// Native and Flatpak Heroic, with and without the game's settings.
TEST(HeroicLaunch, FoundThroughHeroicsRecords) {
    // Each row gives a Heroic config root, the settings file if one is written, and the overrides
    // expected back. The native and Flatpak roots both lie under the HOME set below, and the last
    // row writes no settings file yet still expects a launch.
    const struct {
        const char* heroic;
        std::optional<std::string> settings;
        std::vector<std::string> overrides;
    } cases[] = {
        {"/home/deck/.config/heroic", Settings("dinput8=n,b"), {"dinput8=n,b"}},
        {"/home/deck/.var/app/com.heroicgameslauncher.hgl/config/heroic", Settings(nullptr), {}},
        {"/home/deck/.config/heroic", std::nullopt, {}},
    };
    // Files and settings are rebuilt for every row, so no row sees another row's files.
    for (const auto& c : cases) {
        ostrelle::tool::MemoryFileAccess files;
        ostrelle::tool::MemorySettings settings;
        // Both config roots in the table lie under this HOME.
        settings.SetEnvironment("HOME", "/home/deck");
        const fs::path heroic = c.heroic;
        files.AddFile(heroic / "legendaryConfig/legendary/installed.json", kInstalled);
        if (c.settings) {
            files.AddFile(heroic / "GamesConfig/Heron.json", *c.settings);
        }
        // Both folders hold an exe, so they differ only in whether Heroic's record names them.
        files.AddFile("/games/RDR2/RDR2.exe", "MZ");
        files.AddFile("/games/Other/RDR2.exe", "MZ");

        const std::optional<HeroicLaunch> launch =
            FindHeroicLaunch(files, settings, "/games/RDR2", SystemKind::Linux);
        ASSERT_TRUE(launch.has_value()) << c.heroic;
        EXPECT_EQ(launch->overrides, c.overrides) << c.heroic;
        // A folder with no record gives no launch.
        EXPECT_FALSE(FindHeroicLaunch(files, settings, "/games/Other", SystemKind::Linux));
        // The same record and folder give no launch when the system is Windows.
        EXPECT_FALSE(FindHeroicLaunch(files, settings, "/games/RDR2", SystemKind::Windows));
    }
}

// Without WINEDLLOVERRIDES in the game's settings, the doctor warns and
// gives the value to put there; with it, it does not.
TEST(HeroicLaunch, TheDoctorsAdviceNamesHeroic) {
    // One folder serves every row; Diagnose reads it from disk through SystemFileAccess.
    tool_testing::GameFolder folder;
    // Only an override listing dinput8 as "n,b" keeps the doctor quiet. "d3d11,dinput8=n,b" counts
    // because dinput8 is in its list, while "dinput8=b,n" and "d3d11=n,b" still warn.
    const struct {
        std::vector<std::string> overrides;
        bool warns;
    } cases[] = {
        {{}, true},
        {{"d3d11=n,b"}, true},
        {{"dinput8=b,n"}, true},
        {{"dinput8=n,b"}, false},
        {{"d3d11,dinput8=n,b"}, false},
    };
    for (const auto& c : cases) {
        HeroicLaunch heroic;
        heroic.overrides = c.overrides;
        // The Heroic launch is passed as the last argument, so the report's launcher is Heroic
        // rather than Steam.
        const DoctorReport report =
            ostrelle::tool::Diagnose(ostrelle::tool::SystemFileAccess(), folder.path(),
                                     tool_testing::kToolVersion, std::nullopt, heroic);
        ASSERT_TRUE(report.proton.has_value());
        EXPECT_EQ(report.proton->launcher, "Heroic");
        // nativeFirst is exactly the opposite of warns in every row.
        EXPECT_EQ(report.proton->nativeFirst, !c.warns);
        const std::string text = ostrelle::tool::FormatDoctor(report);
        // Neither the text nor the Steam launch token may appear, since the advice must name
        // Heroic's settings.
        EXPECT_EQ(text.find("Steam"), std::string::npos) << text;
        EXPECT_EQ(text.find("%command%"), std::string::npos) << text;
        const Json json = Json::parse(ostrelle::tool::FormatDoctorJson(report));
        EXPECT_EQ(json.at("proton").at("launcher"), "Heroic");
        if (!c.warns) {
            EXPECT_TRUE(report.findings.empty()) << text;
            continue;
        }
        // A warning is a single finding. Its paste value is the override to add, and the text
        // prints it on a line of its own.
        ASSERT_EQ(report.findings.size(), 1u) << text;
        EXPECT_EQ(report.findings[0].paste, "dinput8=n,b");
        EXPECT_NE(report.findings[0].fix.find("in Heroic, open the game's Settings"),
                  std::string::npos);
        EXPECT_NE(text.find("\ndinput8=n,b\n"), std::string::npos) << text;
    }
}

// What ran outweighs what wine is told: a host's log of a start that ran
// Ostrelle shows the loader in the folder loaded, whatever the settings say.
TEST(HeroicLaunch, ALogOfAStartThatRanOstrelleNeedsNoAdvice) {
    // The host log shows the module registered and its main launched, which is evidence that the
    // loader loaded it.
    tool_testing::GameFolder folder;
    folder.Put("ScriptHookRDR2.log",
               "// RDR 2 SCRIPT HOOK (build May  3 2022, v1.0.1436.31)\r\n"
               "[17:46:41] INIT: Started\r\n"
               "[17:46:41] INIT: Registering script 'Ostrelle.asi' (0x1)\r\n"
               "[17:48:30] CORE: Launching main() for 'Ostrelle.asi' (0x1), id 53\r\n");
    // The empty HeroicLaunch has no overrides, a row that warns in the test above. Here the host
    // log overrides that and removes the finding.
    const DoctorReport report =
        ostrelle::tool::Diagnose(ostrelle::tool::SystemFileAccess(), folder.path(),
                                 tool_testing::kToolVersion, std::nullopt, HeroicLaunch{});
    const std::string text = ostrelle::tool::FormatDoctor(report);
    ASSERT_TRUE(report.proton.has_value());
    EXPECT_TRUE(report.proton->loaderLoads);
    EXPECT_EQ(report.proton->evidence, "host-log");
    EXPECT_TRUE(report.findings.empty()) << text;
    EXPECT_NE(text.find("Ostrelle was loaded and started"), std::string::npos) << text;
}

}  // namespace

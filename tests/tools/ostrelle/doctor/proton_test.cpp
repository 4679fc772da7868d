// A game that Proton runs: the doctor warns when the game's launch options
// leave wine loading its own copy of the ASI loader's library, and prints the
// line that mends it where it can be copied whole.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ostrelle/common/json.h"
#include "ostrelle/doctor/doctor.h"
#include "support/case_names.h"
#include "tools/ostrelle/support/game_folder.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::DoctorReport;
using ostrelle::tool::Json;
using ostrelle::tool::SteamLaunch;
using testing_support::PrintTo;
using tool_testing::GameFolder;
using tool_testing::Pe;

constexpr char kDinput8Line[] = R"(WINEDLLOVERRIDES="dinput8=n,b" %command%)";
constexpr char kVersionLine[] = R"(WINEDLLOVERRIDES="version=n,b" %command%)";

enum class Loader { Dinput8, Version, None };

struct ProtonCase {
    const char* name;
    Loader loader;
    std::optional<std::vector<std::string>> options;  // none: no Steam folder found
    const char* paste;                                // null: no warning
    std::vector<std::string> words;                   // in the warning
};

class ProtonVerdicts : public testing::TestWithParam<ProtonCase> {};

TEST_P(ProtonVerdicts, WarnUnlessTheLaunchOptionsLoadTheLoaderFromTheGameFolder) {
    const ProtonCase& c = GetParam();
    GameFolder folder;
    if (c.loader != Loader::Dinput8) {
        folder.Remove("dinput8.dll");
    }
    if (c.loader == Loader::Version) {
        folder.Put("version.dll", Pe(std::nullopt));
    }
    SteamLaunch steam;
    if (c.options) {
        steam.steamFolder = "/home/deck/.local/share/Steam";
        steam.launchOptions = *c.options;
    }
    const DoctorReport report = ostrelle::tool::Diagnose(
        ostrelle::tool::SystemFileAccess(), folder.path(), tool_testing::kToolVersion, steam);

    ASSERT_TRUE(report.proton);
    EXPECT_EQ(report.proton->nativeFirst, c.paste == nullptr);
    const Json json = Json::parse(ostrelle::tool::FormatDoctorJson(report));
    std::vector<Json> warnings;
    for (const Json& finding : json["findings"]) {
        if (finding["code"] == "proton-loads-built-in") {
            warnings.push_back(finding);
        }
    }
    const std::string text = ostrelle::tool::FormatDoctor(report);
    if (c.paste == nullptr) {
        EXPECT_TRUE(warnings.empty()) << text;
        EXPECT_EQ(text.find("WINEDLLOVERRIDES"), std::string::npos) << text;
        return;
    }
    ASSERT_EQ(warnings.size(), 1u) << text;
    EXPECT_EQ(warnings[0]["part"], "loader");
    EXPECT_EQ(warnings[0]["paste"], c.paste);
    EXPECT_EQ(json["proton"]["launchOption"], c.paste);
    for (const std::string& word : c.words) {
        EXPECT_NE(warnings[0]["message"].get<std::string>().find(word), std::string::npos) << word;
    }
    // The line stands alone and whole, however long the lines around it.
    EXPECT_NE(text.find("\n\n" + std::string(c.paste) + "\n\n"), std::string::npos) << text;
    EXPECT_GE(json["exitStatus"].get<int>(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProtonVerdicts,
    testing::Values(
        ProtonCase{"NoOptions",
                   Loader::Dinput8,
                   std::vector<std::string>{},
                   kDinput8Line,
                   {"dinput8.dll", "no launch options"}},
        ProtonCase{"OptionsWithoutTheOverride",
                   Loader::Dinput8,
                   std::vector<std::string>{"PROTON_LOG=1 %command%"},
                   kDinput8Line,
                   {"(PROTON_LOG=1 %command%)"}},
        ProtonCase{"OverrideInPlace",
                   Loader::Dinput8,
                   std::vector<std::string>{kDinput8Line},
                   nullptr,
                   {}},
        // One Steam user who plays with it set is enough.
        ProtonCase{"OneUserOfTwoHasIt",
                   Loader::Dinput8,
                   std::vector<std::string>{"", "WINEDLLOVERRIDES=dinput8=n %command% -vulkan"},
                   nullptr,
                   {}},
        ProtonCase{"VersionLoader",
                   Loader::Version,
                   std::vector<std::string>{},
                   kVersionLine,
                   {"version.dll"}},
        ProtonCase{"OverrideForTheOtherLoader",
                   Loader::Version,
                   std::vector<std::string>{kDinput8Line},
                   kVersionLine,
                   {"version.dll"}},
        ProtonCase{"VersionLoaderOverridden",
                   Loader::Version,
                   std::vector<std::string>{kVersionLine},
                   nullptr,
                   {}},
        // The loader still to come is the one Script Hook RDR2's download brings.
        ProtonCase{"NoLoaderYet", Loader::None, std::vector<std::string>{}, kDinput8Line, {}},
        ProtonCase{
            "NoSteamFolder", Loader::Dinput8, std::nullopt, kDinput8Line, {"no Steam folder"}}),
    [](const testing::TestParamInfo<ProtonCase>& info) { return info.param.name; });

TEST(ProtonVerdicts, NothingSaidWhenProtonDoesNotRunTheGame) {
    const GameFolder folder;
    const DoctorReport report = folder.Diagnose();
    EXPECT_FALSE(report.proton);
    const Json json = Json::parse(ostrelle::tool::FormatDoctorJson(report));
    EXPECT_TRUE(json["proton"].is_null());
    EXPECT_EQ(ostrelle::tool::FormatDoctor(report).find("Proton"), std::string::npos);
}

// The host ran another script but not Ostrelle: the loader in the game folder
// ran, so wine loaded it whatever the options say, unless the loader was put
// there after that start. Then Proton's verdict speaks only when the launch
// options lack the line.
TEST(ProtonVerdicts, ModuleNotLoadedLeavesProtonToItsOwnVerdict) {
    GameFolder folder;
    folder.Put("ScriptHookRDR2.log",
               "[17:46:41] INIT: Started\r\n"
               "[17:46:41] INIT: Registering script 'NativeTrainer.asi' (0x00007FFF50D914B0)\r\n");
    const auto logTime = fs::last_write_time(folder.path() / "ScriptHookRDR2.log");
    fs::last_write_time(folder.path() / "Ostrelle.asi", logTime - std::chrono::hours(1));
    for (const bool loaderNewer : {false, true}) {
        fs::last_write_time(folder.path() / "dinput8.dll",
                            logTime + std::chrono::hours(loaderNewer ? 1 : -1));
        for (const bool overridden : {true, false}) {
            SteamLaunch steam;
            steam.steamFolder = "/home/deck/.local/share/Steam";
            if (overridden) {
                steam.launchOptions = {kDinput8Line};
            }
            const DoctorReport report =
                ostrelle::tool::Diagnose(ostrelle::tool::SystemFileAccess(), folder.path(),
                                         tool_testing::kToolVersion, steam);
            const std::string text = ostrelle::tool::FormatDoctor(report);
            EXPECT_NE(text.find("did not load Ostrelle.asi"), std::string::npos) << text;
            const bool warned = loaderNewer && !overridden;
            std::size_t lines = 0;
            for (std::size_t at = text.find("WINEDLLOVERRIDES"); at != std::string::npos;
                 at = text.find("WINEDLLOVERRIDES", at + 1)) {
                ++lines;
            }
            EXPECT_EQ(lines, warned ? 1u : 0u) << text;
            EXPECT_EQ(text.find("Proton") != std::string::npos, warned) << text;
            ASSERT_TRUE(report.proton);
            EXPECT_EQ(report.proton->loaderLoads, !warned);
            EXPECT_EQ(report.proton->evidence,
                      warned ? "" : (loaderNewer ? "launch-options" : "host-log"));
        }
    }
}

}  // namespace

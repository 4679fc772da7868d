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
#include "ostrelle/doctor/proton_prefix.h"
#include "ostrelle/platform/memory_file_access.h"
#include "support/case_names.h"
#include "tools/ostrelle/support/doctor_states.h"
#include "tools/ostrelle/support/game_folder.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::DoctorReport;
using ostrelle::tool::Json;
using ostrelle::tool::SteamLaunch;
using testing_support::PrintTo;
using tool_testing::GameFolder;
using tool_testing::Pe;

// The line offered for a dinput8 loader. The tests look for it verbatim in the text report and in
// the JSON, so it must match the doctor's output character for character.
constexpr char kDinput8Line[] = R"(WINEDLLOVERRIDES="dinput8=n,b" %command%)";
// Same line for a version.dll loader. It differs from kDinput8Line only in the library named, so
// the OverrideForTheOtherLoader row can tell whether the doctor matches the library name or just
// sees any override.
constexpr char kVersionLine[] = R"(WINEDLLOVERRIDES="version=n,b" %command%)";

// Which loader library a case leaves in the game folder. GameFolder starts with a dinput8.dll,
// which the test removes for Version and None; Version then adds a version.dll and None leaves
// neither.
enum class Loader { Dinput8, Version, None };

// One row of the launch-option table. An empty options vector means a Steam folder was found but
// holds no options, which is not the same as nullopt. words are substrings the warning's message
// must contain.
struct ProtonCase {
    const char* name;
    Loader loader;
    std::optional<std::vector<std::string>> options;  // none: no Steam folder found
    const char* paste;                                // null: no warning
    std::vector<std::string> words;                   // in the warning
};

// An empty fixture; it exists only so each ProtonCase row runs as its own named test.
class ProtonVerdicts : public testing::TestWithParam<ProtonCase> {};

// Each row builds a real folder and a SteamLaunch, then checks the JSON report and the text report
// against each other. The JSON must carry the paste line in two places and the text must print it
// once on its own.
TEST_P(ProtonVerdicts, WarnUnlessTheLaunchOptionsLoadTheLoaderFromTheGameFolder) {
    const ProtonCase& c = GetParam();
    GameFolder folder;
    // Removing dinput8.dll first matters for Version: otherwise both libraries would sit in the
    // folder and the doctor could pick dinput8.
    if (c.loader != Loader::Dinput8) {
        folder.Remove("dinput8.dll");
    }
    if (c.loader == Loader::Version) {
        folder.Put("version.dll", Pe(std::nullopt));
    }
    SteamLaunch steam;
    // With options left as nullopt the SteamLaunch stays default-constructed with no steamFolder,
    // which the NoSteamFolder row expects to surface as "no Steam folder".
    if (c.options) {
        steam.steamFolder = "/home/deck/.local/share/Steam";
        steam.launchOptions = *c.options;
    }
    // Diagnose reads the folder through SystemFileAccess, so it sees the files GameFolder wrote to
    // disk.
    const DoctorReport report = ostrelle::tool::Diagnose(
        ostrelle::tool::SystemFileAccess(), folder.path(), tool_testing::kToolVersion, steam);

    // Every row, warned or not and with or without a Steam folder, must still yield a proton
    // block.
    ASSERT_TRUE(report.proton);
    // nativeFirst is true exactly in the rows that expect no warning.
    EXPECT_EQ(report.proton->nativeFirst, c.paste == nullptr);
    const Json json = Json::parse(ostrelle::tool::FormatDoctorJson(report));
    std::vector<Json> warnings;
    // Only this finding code is collected; other findings about the folder may appear and are not
    // counted here.
    for (const Json& finding : json["findings"]) {
        if (finding["code"] == "proton-loads-built-in") {
            warnings.push_back(finding);
        }
    }
    const std::string text = ostrelle::tool::FormatDoctor(report);
    // For rows with no warning, the variable's name must not appear anywhere in the text, so no
    // stray paste line is printed either.
    if (c.paste == nullptr) {
        EXPECT_TRUE(warnings.empty()) << text;
        EXPECT_EQ(text.find("WINEDLLOVERRIDES"), std::string::npos) << text;
        return;
    }
    // Exactly one warning, even when several Steam users or option lines are checked.
    ASSERT_EQ(warnings.size(), 1u) << text;
    EXPECT_EQ(warnings[0]["part"], "loader");
    EXPECT_EQ(warnings[0]["paste"], c.paste);
    // The JSON proton block repeats the same paste line as the finding itself.
    EXPECT_EQ(json["proton"]["launchOption"], c.paste);
    // Messages are checked by substring. For example, OptionsWithoutTheOverride expects the user's
    // own options quoted in parentheses.
    for (const std::string& word : c.words) {
        EXPECT_NE(warnings[0]["message"].get<std::string>().find(word), std::string::npos) << word;
    }
    // The line stands alone and whole, however long the lines around it.
    EXPECT_NE(text.find("\n\n" + std::string(c.paste) + "\n\n"), std::string::npos) << text;
    // A warning raises the exit status to at least 1.
    EXPECT_GE(json["exitStatus"].get<int>(), 1);
}

// The name lambda turns each row's name field into the test name, so names must be unique and
// usable as gtest identifiers.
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

// Uses the folder's own Diagnose helper with no SteamLaunch built here; the report then has no
// proton block, JSON shows proton as null, and the text never says "Proton".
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
    // A fresh folder, so Ostrelle.asi and dinput8.dll sit beside the host log written next.
    GameFolder folder;
    // A host log that starts and registers a different script but never Ostrelle.asi, which is why
    // every pass expects "did not load Ostrelle.asi".
    folder.Put("ScriptHookRDR2.log",
               "[17:46:41] INIT: Started\r\n"
               "[17:46:41] INIT: Registering script 'NativeTrainer.asi' (0x00007FFF50D914B0)\r\n");
    // All other times are set relative to the log's write time, so the order of the files is fixed
    // whatever the clock says.
    const auto logTime = fs::last_write_time(folder.path() / "ScriptHookRDR2.log");
    // Ostrelle.asi is an hour older than the log, so the logged start came after the install and
    // its silence about Ostrelle counts.
    fs::last_write_time(folder.path() / "Ostrelle.asi", logTime - std::chrono::hours(1));
    // loaderNewer false puts dinput8.dll an hour before the log, so the logged start proves wine
    // loaded it (evidence "host-log"). loaderNewer true puts it an hour after, so the log says
    // nothing about it and the launch options decide.
    for (const bool loaderNewer : {false, true}) {
        fs::last_write_time(folder.path() / "dinput8.dll",
                            logTime + std::chrono::hours(loaderNewer ? 1 : -1));
        // Two loader times by two option states give four passes on the same folder. Only
        // loaderNewer with no override warns.
        for (const bool overridden : {true, false}) {
            SteamLaunch steam;
            steam.steamFolder = "/home/deck/.local/share/Steam";
            if (overridden) {
                // With the loader newer than the log, this override is what yields evidence
                // "launch-options".
                steam.launchOptions = {kDinput8Line};
            }
            const DoctorReport report =
                ostrelle::tool::Diagnose(ostrelle::tool::SystemFileAccess(), folder.path(),
                                         tool_testing::kToolVersion, steam);
            const std::string text = ostrelle::tool::FormatDoctor(report);
            EXPECT_NE(text.find("did not load Ostrelle.asi"), std::string::npos) << text;
            const bool warned = loaderNewer && !overridden;
            // Counts every occurrence of the variable, moving on from at+1 so each is counted
            // once. A warning must print the line once; no warning must print it nowhere.
            std::size_t lines = 0;
            for (std::size_t at = text.find("WINEDLLOVERRIDES"); at != std::string::npos;
                 at = text.find("WINEDLLOVERRIDES", at + 1)) {
                ++lines;
            }
            EXPECT_EQ(lines, warned ? 1u : 0u) << text;
            // When not warned, the text must not mention Proton at all, not even as a passing
            // verdict.
            EXPECT_EQ(text.find("Proton") != std::string::npos, warned) << text;
            ASSERT_TRUE(report.proton);
            // loaderLoads is the negation of warned. When the loader is older, "host-log" wins
            // even if an override is also present.
            EXPECT_EQ(report.proton->loaderLoads, !warned);
            EXPECT_EQ(report.proton->evidence,
                      warned ? "" : (loaderNewer ? "launch-options" : "host-log"));
        }
    }
}

// What the game's wine prefix and Steam say of the loader's library: the
// prefix registry's override, and the Proton build and whether it loads
// dinput8.dll by itself.
using ostrelle::tool::MemoryFileAccess;
using ostrelle::tool::ProtonBuild;

constexpr char kRegistryHead[] =
    "WINE REGISTRY Version 2\r\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\r\n\r\n"
    "#arch=win64\r\n\r\n";
// The global DllOverrides section header, followed by a #time line the reader must step over
// before the values.
constexpr char kGlobal[] = "[Software\\\\Wine\\\\DllOverrides] 1733000000\r\n#time=1db\r\n";
// A per-executable DllOverrides section. The GameSectionFirst row shows it wins over the global
// section even though it comes later in the file.
constexpr char kGame[] =
    "[Software\\\\Wine\\\\AppDefaults\\\\RDR2.exe\\\\DllOverrides] 1733000001\r\n";

// value nullopt means no override was found. An empty string means one was found set to nothing,
// as in Disabled.
struct RegistryCase {
    const char* name;
    std::string text;
    std::optional<std::string> value;
};

class PrefixRegistry : public testing::TestWithParam<RegistryCase> {};

// Every row asks for "dinput8". The DINPUT8 key in GameSectionFirst shows the key is matched
// regardless of case.
TEST_P(PrefixRegistry, GivesTheValueForTheLoader) {
    MemoryFileAccess files;
    files.AddFile("pfx/user.reg", GetParam().text);
    EXPECT_EQ(ostrelle::tool::ReadPrefixOverride(files, "pfx/user.reg", "dinput8"),
              GetParam().value);
}

// The rows show the following. Only DllOverrides sections count (OtherSectionsOnly). The key must
// be the whole name, so "xdinput8" is ignored. A bare "\n" line end works as well as "\r\n"
// (Disabled). A file with no header, with a key outside any section and with broken lines gives
// nullopt (Garbage).
INSTANTIATE_TEST_SUITE_P(
    Table, PrefixRegistry,
    testing::Values(
        RegistryCase{"EveryProgram",
                     kRegistryHead + std::string(kGlobal) +
                         "\"d3dcompiler_47\"=\"native\"\r\n"
                         "\"dinput8\"=\"native,builtin\"\r\n",
                     "native,builtin"},
        // protontricks writes "*dinput8"; the game's own section wins.
        RegistryCase{"GameSectionFirst",
                     kRegistryHead + std::string(kGlobal) + "\"*dinput8\"=\"builtin\"\r\n\r\n" +
                         kGame + "\"DINPUT8\"=\"n,b\"\r\n",
                     "n,b"},
        RegistryCase{"Disabled", kRegistryHead + std::string(kGlobal) + "\"dinput8\"=\"\"\n", ""},
        RegistryCase{"OtherSectionsOnly",
                     kRegistryHead + std::string("[Software\\\\Wine\\\\Direct3D] 1\r\n"
                                                 "\"dinput8\"=\"native\"\r\n"),
                     std::nullopt},
        RegistryCase{"OtherLibraries",
                     kRegistryHead + std::string(kGlobal) + "\"xdinput8\"=\"native\"\r\n",
                     std::nullopt},
        RegistryCase{"Garbage", "\"dinput8\"=\"native\"\r\n[\r\n\"\r\n=\r\n", std::nullopt}),
    testing_support::CaseName());

// Larger than one piece of reading, with the section at the end.
TEST(PrefixRegistryReading, FindsTheOverrideAtTheEndOfALargeFile) {
    // Fills past 3 MiB with unrelated sections so that the one DllOverrides section lands after
    // all of them, at the very end of the file.
    std::string text = kRegistryHead;
    while (text.size() < 3 * 1024 * 1024) {
        text += "[Software\\\\Classes\\\\Filler] 1\r\n\"Value\"=\"some text here\"\r\n";
    }
    // The wanted section is appended only after the loop, so no filler follows it.
    text += std::string(kGlobal) + "\"dinput8\"=\"native,builtin\"\r\n";
    MemoryFileAccess files;
    files.AddFile("user.reg", text);
    EXPECT_EQ(ostrelle::tool::ReadPrefixOverride(files, "user.reg", "dinput8"), "native,builtin");
}

// native is nullopt for a mode string the reader cannot classify.
struct ModesCase {
    const char* name;
    const char* modes;
    std::optional<bool> native;
};

class WineModes : public testing::TestWithParam<ModesCase> {};

TEST_P(WineModes, NativeFirstLoadsTheGameFoldersLibrary) {
    // As the rows assert, the first mode decides: native or n gives true, builtin or b gives
    // false. Surrounding spaces and letter case are ignored (" N "), an empty string counts as
    // false, and anything else gives nullopt.
    EXPECT_EQ(ostrelle::tool::ModesLoadNative(GetParam().modes), GetParam().native);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WineModes,
    testing::Values(ModesCase{"Native", "native,builtin", true}, ModesCase{"Short", "n,b", true},
                    ModesCase{"Upper", " N ", true}, ModesCase{"Builtin", "builtin,native", false},
                    ModesCase{"ShortBuiltin", "b", false}, ModesCase{"Disabled", "", false},
                    ModesCase{"Unknown", "whatever", std::nullopt}),
    testing_support::CaseName());

// Each row gives a ProtonBuild as the prefix's version, the build's name, its build time and
// Steam's choice for the next start. This is the order in which ProtonBuildReading checks those
// fields.
struct BuildCase {
    const char* name;
    ProtonBuild build;
    std::optional<bool> loads;
};

class ProtonBuilds : public testing::TestWithParam<BuildCase> {};

TEST_P(ProtonBuilds, LoadDinput8ByThemselvesFromTheKnownRelease) {
    // The rows show the following. GE-Proton9-20 is false and 9-21 true; a 10 build is true even
    // without a time. Experimental builds go by build time, the earlier false and the later true.
    // A next of proton_experimental overrides an older build to true, proton_9 gives nullopt and
    // proton_8 false. A prefix version alone is enough, while an unreadable name gives nullopt.
    EXPECT_EQ(ostrelle::tool::BuildLoadsDinput8(GetParam().build), GetParam().loads);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProtonBuilds,
    testing::Values(
        BuildCase{"GeProtonBefore", {"GE-Proton9-20", "GE-Proton9-20", 1730000000, ""}, false},
        BuildCase{"GeProtonFrom", {"GE-Proton9-20", "GE-Proton9-21", 1731000000, ""}, true},
        BuildCase{"GeProtonTen", {"", "GE-Proton10-3", std::nullopt, ""}, true},
        BuildCase{"ExperimentalBefore",
                  {"9.0-100", "proton-experimental-9.0-100", 1730000000, ""},
                  false},
        BuildCase{
            "ExperimentalAfter", {"9.0-200", "proton-experimental-9.0-200", 1740000000, ""}, true},
        // Steam's choice for the next start decides over the build that ran.
        BuildCase{"NextIsExperimental",
                  {"GE-Proton9-20", "GE-Proton9-20", 1730000000, "proton_experimental"},
                  true},
        BuildCase{
            "NextIsStableNine", {"GE-Proton9-25", "GE-Proton9-25", 1, "proton_9"}, std::nullopt},
        BuildCase{
            "StableNineUnconfirmed", {"9.0-203", "proton-9.0-4f", 1749140930, ""}, std::nullopt},
        BuildCase{"StableEight", {"", "", std::nullopt, "proton_8"}, false},
        BuildCase{"OnlyThePrefixVersion", {"GE-Proton9-22", "", std::nullopt, ""}, true},
        BuildCase{"Nonsense", {"", "GE-ProtonX", std::nullopt, ""}, std::nullopt}),
    testing_support::CaseName());

// config_info names a folder inside the build; the build's version file
// names it; config.vdf says what runs next.
TEST(ProtonBuildReading, FollowsConfigInfoToTheBuildAndReadsSteamsChoice) {
    // config_info's second line points at files/share/fonts inside the build, so the reader must
    // walk back up to the build folder to find its version file.
    MemoryFileAccess files;
    const fs::path compat = "/lib/steamapps/compatdata/1174180";
    files.AddFile(compat / "config_info",
                  "GE-Proton9-25\n/steam/compatibilitytools.d/GE-Proton9-25/files/share/fonts/\n");
    // The version file holds the build time, then the name, on one line.
    files.AddFile("/steam/compatibilitytools.d/GE-Proton9-25/version",
                  "1733000000 GE-Proton9-25\n");
    // CompatToolMapping has a "0" entry naming proton_9 and an entry for the app. next comes out
    // as GE-Proton9-25, so the app's own entry is what counts.
    files.AddFile(
        "/steam/config/config.vdf",
        "\"InstallConfigStore\"\n{\n\"Software\"\n{\n\"Valve\"\n{\n\"Steam\"\n{\n"
        "\"CompatToolMapping\"\n{\n\"0\"\n{\n\"name\" \"proton_9\"\n}\n"
        "\"1174180\"\n{\n\"name\" \"GE-Proton9-25\"\n\"config\" \"\"\n}\n}\n}\n}\n}\n}\n");
    const std::optional<ProtonBuild> build =
        ostrelle::tool::ReadProtonBuild(files, compat, "/steam", "1174180");
    ASSERT_TRUE(build);
    EXPECT_EQ(build->prefixVersion, "GE-Proton9-25");
    EXPECT_EQ(build->name, "GE-Proton9-25");
    EXPECT_EQ(build->builtAt, 1733000000);
    EXPECT_EQ(build->next, "GE-Proton9-25");
    // With GE-Proton9-25 as both the build and next, the build loads dinput8 by itself.
    EXPECT_EQ(ostrelle::tool::BuildLoadsDinput8(*build), true);

    // With no config_info under the compat folder, no build is returned, rather than an empty one.
    EXPECT_FALSE(ostrelle::tool::ReadProtonBuild(files, "/elsewhere", "/nosteam", "1174180"));
}

// The prefix's registry, the Proton build, the loader's log and Steam's
// last start, weighed from the strongest down, on a real folder whose
// library sits beside the game.
enum class Build { None, Loads, Older };
// Which dinput8 mode the prefix's user.reg holds, if it has one.
enum class Registry { None, Native, Builtin };

// One row of the evidence ladder. Each row fixes which sources exist and the exact findings and
// notes expected, in order.
struct EvidenceCase {
    const char* name;
    Registry registry;
    Build build;
    bool loaderLog;        // one newer than the loader, naming Ostrelle loaded
    int playedHours;       // LastPlayed after the install by so many hours; 0: never
    const char* evidence;  // empty: warned
    std::vector<std::string> warnings;
    std::vector<std::string> notes;
};

class ProtonEvidence : public testing::TestWithParam<EvidenceCase> {};

// Collects each item's "code" in report order, so tests can compare whole lists, order included.
std::vector<std::string> EvidenceCodes(const Json& items) {
    std::vector<std::string> codes;
    for (const Json& item : items) {
        codes.push_back(item.at("code").get<std::string>());
    }
    return codes;
}

TEST_P(ProtonEvidence, DecideFromTheStrongestDown) {
    const EvidenceCase& c = GetParam();
    GameFolder folder;
    // The library lives inside the game folder, and its compatdata folder uses app id 1174180, the
    // id under which the doctor must look for the prefix and config_info.
    const fs::path library = folder.path() / "library";
    const fs::path compat = library / "steamapps" / "compatdata" / "1174180";
    // Ostrelle.asi's write time is the install time against which the loader log and LastPlayed
    // are placed.
    const auto installed = fs::last_write_time(folder.path() / "Ostrelle.asi");
    if (c.registry != Registry::None) {
        // A minimal user.reg with one global DllOverrides section and a single dinput8 value.
        folder.Put("library/steamapps/compatdata/1174180/pfx/user.reg",
                   std::string("WINE REGISTRY Version 2\n\n[Software\\\\Wine\\\\DllOverrides] 1\n"
                               "\"dinput8\"=\"") +
                       (c.registry == Registry::Native ? "native,builtin" : "builtin") + "\"\n");
    }
    if (c.build != Build::None) {
        // Loads uses GE-Proton9-25 and Older uses GE-Proton9-20. Both get the same build time
        // below, so the name alone decides; 9-20 stays false despite that time.
        const std::string name = c.build == Build::Loads ? "GE-Proton9-25" : "GE-Proton9-20";
        folder.Put("tools/" + name + "/version", "1733000000 " + name + "\n");
        // config_info points into tools/<name>/files/share/fonts, as in ProtonBuildReading, so the
        // reader finds tools/<name>/version.
        folder.Put(
            "library/steamapps/compatdata/1174180/config_info",
            name + "\n" + (folder.path() / "tools" / name).string() + "/files/share/fonts/\n");
    }
    if (c.loaderLog) {
        // A loader log naming Ostrelle.asi as loaded, timed an hour after the install so it counts
        // as a start that followed it.
        folder.Put(
            "asiloader.log",
            "// RDR 2 ASI LOADER (build Jul 18 2021)\r\nASI: Loading \"C:\\Ostrelle.asi\"\r\n"
            "  \"Ostrelle.asi\" => 00007FFF5C7D0000\r\n");
        fs::last_write_time(folder.path() / "asiloader.log", installed + std::chrono::hours(1));
    }
    SteamLaunch steam;
    steam.steamFolder = folder.path() / "steam";
    // A single user with empty options, so the launch options name no loader and the weaker
    // sources decide.
    steam.launchOptions = {""};
    steam.library = library;
    // playedHours becomes seconds after the install: 2 gives modified plus 7200, and -2 gives 7200
    // before it.
    if (c.playedHours != 0) {
        const std::optional<ostrelle::tool::FileFacts> facts =
            ostrelle::tool::SystemFileAccess().Facts(folder.path() / "Ostrelle.asi");
        ASSERT_TRUE(facts && facts->modified);
        steam.lastPlayed = *facts->modified + c.playedHours * 3600;
    }
    const DoctorReport report = ostrelle::tool::Diagnose(
        ostrelle::tool::SystemFileAccess(), folder.path(), tool_testing::kToolVersion, steam);
    const Json json = Json::parse(ostrelle::tool::FormatDoctorJson(report));
    const std::string text = ostrelle::tool::FormatDoctor(report);
    // Findings and notes are compared as exact ordered lists, so an extra or reordered code fails.
    EXPECT_EQ(EvidenceCodes(json.at("findings")), c.warnings) << text;
    EXPECT_EQ(EvidenceCodes(json.at("notes")), c.notes) << text;
    const Json& proton = json.at("proton");
    // The JSON has evidence as null when warned, and otherwise as the string naming the source
    // that decided.
    EXPECT_EQ(proton.at("evidence"), c.evidence[0] == 0 ? Json(nullptr) : Json(c.evidence));
    // loaderLoads is true exactly when some source decided that the loader loads.
    EXPECT_EQ(proton.at("loaderLoads"), c.evidence[0] != 0);
    // Each part of the proton block is present only when its source was set up in the folder.
    EXPECT_EQ(proton.at("prefixOverride").is_null(), c.registry == Registry::None);
    EXPECT_EQ(proton.at("build").is_null(), c.build == Build::None);
    EXPECT_EQ(proton.at("buildLoadsNative"),
              c.build == Build::None ? Json(nullptr) : Json(c.build == Build::Loads));
    EXPECT_EQ(proton.at("lastPlayed").is_null(), c.playedHours == 0);
    // The line to paste is offered wherever Ostrelle may not load.
    EXPECT_EQ(
        text.find(kDinput8Line) != std::string::npos,
        c.evidence != std::string("prefix-registry") && c.evidence != std::string("loader-log"))
        << text;
}

// The rows walk the ladder. The registry decides alone, and a builtin entry outranks a build that
// loads. The build decides with a note. A loader log outranks an older build but adds
// host-skipped-module. LastPlayed after the install turns the no-host-log note into a
// played-without-host warning, unless the Proton warning is already given.
INSTANTIATE_TEST_SUITE_P(Table, ProtonEvidence,
                         testing::Values(EvidenceCase{"RegistryNative",
                                                      Registry::Native,
                                                      Build::None,
                                                      false,
                                                      0,
                                                      "prefix-registry",
                                                      {},
                                                      {"no-host-log"}},
                                         // The registry outranks the build.
                                         EvidenceCase{"RegistryBuiltin",
                                                      Registry::Builtin,
                                                      Build::Loads,
                                                      false,
                                                      0,
                                                      "",
                                                      {"proton-loads-built-in"},
                                                      {"no-host-log"}},
                                         EvidenceCase{"BuildLoads",
                                                      Registry::None,
                                                      Build::Loads,
                                                      false,
                                                      0,
                                                      "build",
                                                      {},
                                                      {"proton-build-loads-native", "no-host-log"}},
                                         EvidenceCase{"BuildOlder",
                                                      Registry::None,
                                                      Build::Older,
                                                      false,
                                                      0,
                                                      "",
                                                      {"proton-loads-built-in"},
                                                      {"no-host-log"}},
                                         EvidenceCase{"LoaderLogOutranksTheBuild",
                                                      Registry::None,
                                                      Build::Older,
                                                      true,
                                                      0,
                                                      "loader-log",
                                                      {"host-skipped-module"},
                                                      {}},
                                         // Played since the install, and no host's log: a warning,
                                         // not a note to start the game.
                                         EvidenceCase{"PlayedSinceTheInstall",
                                                      Registry::None,
                                                      Build::Loads,
                                                      false,
                                                      2,
                                                      "build",
                                                      {"played-without-host"},
                                                      {"proton-build-loads-native"}},
                                         EvidenceCase{"PlayedBeforeTheInstall",
                                                      Registry::None,
                                                      Build::Loads,
                                                      false,
                                                      -2,
                                                      "build",
                                                      {},
                                                      {"proton-build-loads-native", "no-host-log"}},
                                         // The Proton warning says it already.
                                         EvidenceCase{"PlayedAndWarned",
                                                      Registry::None,
                                                      Build::Older,
                                                      false,
                                                      2,
                                                      "",
                                                      {"proton-loads-built-in"},
                                                      {"no-host-log"}}),
                         testing_support::CaseName());

// Launch options that name the loader outrank the prefix's registry: wine
// reads the registry only for what the variable leaves unsaid.
TEST(ProtonEvidenceOrder, LaunchOptionsOutrankTheRegistry) {
    // Each case pairs the launch options with the expected evidence, against a registry that says
    // native,builtin.
    const struct {
        const char* options;
        const char* evidence;  // empty: warned
    } cases[] = {
        {"WINEDLLOVERRIDES=dinput8=b %command%", ""},
        {"WINEDLLOVERRIDES=\"dinput8=b,n\" %command% -windowed", ""},
        {"WINEDLLOVERRIDES=d3d11=n,b %command%", "prefix-registry"},
        {"%command% WINEDLLOVERRIDES=dinput8=b", "prefix-registry"},
        {"", "prefix-registry"},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, so no file or time from one case reaches the next.
        GameFolder folder;
        folder.Put("library/steamapps/compatdata/1174180/pfx/user.reg",
                   "WINE REGISTRY Version 2\n\n[Software\\\\Wine\\\\DllOverrides] 1\n"
                   "\"dinput8\"=\"native,builtin\"\n");
        SteamLaunch steam;
        steam.steamFolder = folder.path() / "steam";
        // A single user whose options are the case's string.
        steam.launchOptions = {c.options};
        steam.library = folder.path() / "library";
        const DoctorReport report = ostrelle::tool::Diagnose(
            ostrelle::tool::SystemFileAccess(), folder.path(), tool_testing::kToolVersion, steam);
        const std::string text = ostrelle::tool::FormatDoctor(report);
        ASSERT_TRUE(report.proton.has_value()) << c.options;
        EXPECT_EQ(report.proton->evidence, c.evidence) << c.options << "\n" << text;
        // An empty evidence string marks the warned cases.
        const bool warned = c.evidence[0] == 0;
        EXPECT_EQ(
            EvidenceCodes(Json::parse(ostrelle::tool::FormatDoctorJson(report)).at("findings")),
            warned ? std::vector<std::string>{"proton-loads-built-in"} : std::vector<std::string>{})
            << c.options << "\n"
            << text;
        if (warned) {
            // The phrase is searched in tool_testing::Unwrapped(text) rather than in the raw text.
            EXPECT_NE(tool_testing::Unwrapped(text).find("they outrank the game's wine prefix"),
                      std::string::npos)
                << text;
        }
    }
}

}  // namespace

// `ostrelle check` through the command line: its exit statuses, the file it
// reads by default, and its JSON, whatever bytes the file holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrelle/common/json.h"
#include "ostrelle/common/text.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::Json;
using ostrelle::tool::PrintableWhole;
using testing_support::PrintTo;
using tool_testing::Cli;

class CheckFixture : public testing::Test {
  protected:
    fs::path Write(std::string_view content, const char* name = "Ostrelle.ini") {
        return folder_.Write(name, content);
    }

    testing_support::TempDir folder_;
};

TEST_F(CheckFixture, ExitStatuses) {
    const struct {
        const char* content;
        int status;
    } cases[] = {
        {"[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n", 0},
        {"[Weapons]\nList=\nweapon_rifle_varmint\n", 0},  // a note alone does not fail
        {"[weapons]\nList=\nWEAPON_RIFLE_VARMINT\n", 1},
        {"[Weapons]\nList=\nWEAPON_RIFLE_VARMIN\n", 1},
    };
    for (const auto& c : cases) {
        std::string out;
        std::string err;
        EXPECT_EQ(Cli({"check", Write(c.content).string()}, out, err), c.status) << c.content;
        EXPECT_EQ(err, "");
    }
}

TEST_F(CheckFixture, UnreadableFileExitsTwoWithAMessage) {
    std::string out;
    std::string err;
    const std::string missing = (folder_.Path() / "missing.ini").string();
    EXPECT_EQ(Cli({"check", missing}, out, err), 2);
    EXPECT_EQ(err, "ostrelle: cannot read " + missing + ": no such file\n");

    EXPECT_EQ(Cli({"check", "--json", folder_.Path().string()}, out, err), 2);
    EXPECT_NE(err.find("it is a folder"), std::string::npos) << err;
    EXPECT_NE(out.find("\"exitStatus\": 2"), std::string::npos) << out;
}

TEST_F(CheckFixture, DefaultFileIsOstrelleIniInTheCurrentFolder) {
    Write("[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\n");
    std::string out;
    std::string err;
    int status = 0;
    {
        testing_support::InDirectory here(folder_.Path());
        status = Cli({"check"}, out, err);
    }
    EXPECT_EQ(status, 0) << err;
    EXPECT_NE(out.find("line 3    WEAPON_RIFLE_VARMINT  Varmint Rifle\n"), std::string::npos)
        << out;
}

TEST_F(CheckFixture, JsonReport) {
    std::string out;
    std::string err;
    const fs::path file = Write(
        "[General]\nENABLED=1\n[Weapons]\nList=\nWEAPON_\"A\"\\\nweapon_repeater_henry\n"
        "REPEATER_EVANS\n",
        "x.ini");
    EXPECT_EQ(Cli({"check", "--json", file.string()}, out, err), 1);
    const std::string expected =
        "{\n"
        "  \"file\": \"x.ini\",\n"
        "  \"enabled\": true,\n"
        "  \"switch\": {\"line\": 2, \"text\": \"ENABLED=1\"},\n"
        "  \"weapons\": [\n"
        "    {\"name\": \"WEAPON_\\\"A\\\"\\\\\", \"line\": 5, \"label\": null, \"group\": null},\n"
        "    {\"name\": \"weapon_repeater_henry\", \"line\": 6, \"label\": \"Litchfield "
        "Repeater\", "
        "\"group\": \"repeater\"},\n"
        "    {\"name\": \"REPEATER_EVANS\", \"line\": 7, \"label\": null, \"group\": null}\n"
        "  ],\n"
        "  \"findings\": [\n"
        "    {\"line\": 5, \"severity\": \"note\", \"code\": \"name-form\", \"message\": "
        "\"\\\"WEAPON_\\\\\\\"A\\\\\\\"\\\\\\\\\\\" is not of the game's usual form WEAPON_...; a "
        "name the game does not know is never matched\", \"fix\": \"check the spelling against "
        "the game's weapon names, such as WEAPON_REPEATER_CARBINE\"},\n"
        "    {\"line\": 5, \"severity\": \"warning\", \"code\": \"unknown-weapon\", \"message\": "
        "\"no weapon of the game (as of update 1355) has the name "
        "\\\"WEAPON_\\\\\\\"A\\\\\\\"\\\\\\\\\\\", nor one close to it\", \"fix\": \"copy the "
        "weapon's name from the list that \\\"ostrelle weapons\\\" prints\", \"suggestions\": "
        "[]},\n"
        "    {\"line\": 6, \"severity\": \"note\", \"code\": \"name-case\", \"message\": "
        "\"\\\"weapon_repeater_henry\\\" is not in upper case; it still works, as the game's "
        "name hash ignores case\", \"fix\": \"write WEAPON_REPEATER_HENRY to match the game's "
        "own spelling\"},\n"
        "    {\"line\": 7, \"severity\": \"warning\", \"code\": \"unknown-weapon\", \"message\": "
        "\"\\\"REPEATER_EVANS\\\" is no weapon name of the game: its names start with WEAPON_, "
        "as in WEAPON_REPEATER_EVANS (Evans Repeater)\", \"fix\": \"write "
        "WEAPON_REPEATER_EVANS\", \"suggestions\": [\"WEAPON_REPEATER_EVANS\"]}\n"
        "  ],\n"
        "  \"warnings\": 2,\n"
        "  \"notes\": 2,\n"
        "  \"exitStatus\": 1\n"
        "}\n";
    Json want = Json::parse(expected);
    want["file"] = file.string();
    EXPECT_EQ(Json::parse(out), want);
}

// A weapon as the JSON shows it: its name read as UTF-8 where it is, and
// byte by byte as Latin-1 where it is not; then also its bytes in hex.
struct ShownWeapon {
    std::string name;
    const char* nameHex;  // nullptr: the name is UTF-8 and has none
};

struct NotUtf8Case {
    const char* name;
    std::string file;  // as named on the command line, in the current folder
    std::string content;
    std::string shownFile;
    Json shownSwitch;  // the "switch" text, or null with no such line
    // The first weapons listed; a duplicate after them gives --fix its work.
    std::vector<ShownWeapon> weapons;
};

class NotUtf8Json : public testing::TestWithParam<NotUtf8Case> {
  protected:
    testing_support::TempDir folder_;
};

// JSON text is Unicode and the library throws on other bytes: every JSON
// command's output stays valid JSON whatever bytes the file holds, and a
// name that is not UTF-8 carries its bytes, as two names may read the same.
TEST_P(NotUtf8Json, EveryJsonCommandWritesValidJson) {
    const NotUtf8Case& c = GetParam();
    folder_.Write(c.file, c.content);
    const testing_support::InDirectory here(folder_.Path());
    // --fix last: it rewrites the file.
    for (const std::vector<std::string>& command :
         std::vector<std::vector<std::string>>{{"check", "--json"},
                                               {"check", "--fix", "--dry-run", "--json"},
                                               {"check", "--fix", "--json"}}) {
        std::vector<std::string> args = command;
        args.push_back(c.file);
        std::string out;
        std::string err;
        Cli(args, out, err);
        const std::string run = PrintableWhole(args.back()) + " with " + args[args.size() - 2];
        ASSERT_TRUE(Json::accept(out)) << run << ":\n" << out;
        const Json json = Json::parse(out);
        EXPECT_EQ(json["file"], c.shownFile) << run;
        EXPECT_EQ(json["switch"].is_null() ? Json() : json["switch"]["text"], c.shownSwitch) << run;
        ASSERT_GE(json["weapons"].size(), c.weapons.size()) << run << ":\n" << out;
        for (std::size_t i = 0; i < c.weapons.size(); ++i) {
            const Json& weapon = json["weapons"][i];
            EXPECT_EQ(weapon["name"], c.weapons[i].name) << run;
            EXPECT_EQ(weapon.contains("nameHex") ? weapon["nameHex"] : Json(),
                      c.weapons[i].nameHex ? Json(c.weapons[i].nameHex) : Json())
                << run;
        }
    }
}

const NotUtf8Case kNotUtf8Cases[] = {
    {"Names",
     "Ostrelle.ini",
     "[Weapons]\nList=\nWEAPON_\xC3\xA9\nWEAPON_\xE9\nWEAPON_\xC3\xA9\xFF\nWEAPON_\xC3\nWEAPON_"
     "\xE9\n",
     "Ostrelle.ini",
     nullptr,
     {{"WEAPON_\xC3\xA9", nullptr},
      {"WEAPON_\xC3\xA9", "574541504F4E5FE9"},
      {"WEAPON_\xC3\xA9\xC3\xBF", "574541504F4E5FC3A9FF"},
      {"WEAPON_\xC3\x83", "574541504F4E5FC3"}}},
    {"SwitchLine",
     "Ostrelle.ini",
     "[General]\nENABLED=\xE9\n[Weapons]\nList=\nWEAPON_RIFLE_VARMINT\nWEAPON_RIFLE_VARMINT\n",
     "Ostrelle.ini",
     "ENABLED=\xC3\xA9",
     {{"WEAPON_RIFLE_VARMINT", nullptr}}},
#ifndef _WIN32
    // Windows names are UTF-16: any name there comes to the tool as UTF-8.
    {"FileName",
     "Ostrelle_\xE9.ini",
     "[Weapons]\nList=\nWEAPON_\xE9\nWEAPON_\xE9\n",
     "Ostrelle_\xC3\xA9.ini",
     nullptr,
     {{"WEAPON_\xC3\xA9", "574541504F4E5FE9"}}},
#endif
};

INSTANTIATE_TEST_SUITE_P(Bytes, NotUtf8Json, testing::ValuesIn(kNotUtf8Cases),
                         testing_support::CaseName());

}  // namespace

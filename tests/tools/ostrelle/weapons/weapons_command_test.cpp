// `ostrelle weapons` through the command line: one group, and every weapon
// once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "ostrelle/common/json.h"
#include "ostrelle/weapons/weapon_catalogue.h"
#include "tools/ostrelle/support/cli_capture.h"

namespace {

using ostrelle::tool::CatalogueWeapon;
using ostrelle::tool::Json;
using ostrelle::tool::WeaponAction;
using ostrelle::tool::WeaponCatalogue;
using tool_testing::Cli;

// The group is asked for as "LASSO" in text and "lasso" in JSON; both reach the group printed as
// "lasso", so the group name is matched regardless of letter case.
TEST(WeaponsCommand, ListsOneGroupWithLabelsAndWhetherTheModuleHelps) {
    std::string out;
    std::string err;
    // A known group ends with status 0 and writes nothing to err, all of the listing going to out.
    EXPECT_EQ(Cli({"weapons", "LASSO"}, out, err), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(out,
              "The game's weapon names, as of update 1355. Ostrelle helps with those\n"
              "marked yes: their lever, bolt, pump or hammer is worked by hand. Write the\n"
              "name, not the label, in Ostrelle.ini.\n"
              "\n"
              "lasso\n"
              "  name                     label             helps\n"
              "  WEAPON_LASSO             Lasso             no: not a firearm\n"
              "  WEAPON_LASSO_REINFORCED  Reinforced Lasso  no: not a firearm\n");

    EXPECT_EQ(Cli({"weapons", "--json", "lasso"}, out, err), 0);
    // Compared as parsed JSON, so spacing and key order in the output do not matter; each hash is
    // a hexadecimal string, not a number.
    EXPECT_EQ(
        Json::parse(out),
        Json::parse("{\n"
                    "  \"update\": \"1355\",\n"
                    "  \"group\": \"lasso\",\n"
                    "  \"weapons\": [\n"
                    "    {\"name\": \"WEAPON_LASSO\", \"group\": \"lasso\", \"label\": \"Lasso\", "
                    "\"action\": \"none\", \"byHand\": false, \"hash\": \"0x7A8A724A\"},\n"
                    "    {\"name\": \"WEAPON_LASSO_REINFORCED\", \"group\": \"lasso\", \"label\": "
                    "\"Reinforced Lasso\", \"action\": \"none\", \"byHand\": false, \"hash\": "
                    "\"0xD7736A50\"}\n"
                    "  ]\n"
                    "}\n"));
}

// A label outside ASCII takes as many columns as it has characters, not bytes.
TEST(WeaponsCommand, LinesUpALabelOutsideAscii) {
    std::string out;
    std::string err;
    ASSERT_EQ(Cli({"weapons", "melee"}, out, err), 0);
    // Counts the characters before the helps column, skipping UTF-8 continuation bytes (those of
    // the form 10xxxxxx), so a two-byte letter counts once, as the terminal shows it.
    const auto helpsColumn = [&](std::string_view name) {
        const std::size_t at = out.find("  " + std::string(name) + " ");
        EXPECT_NE(at, std::string::npos) << name;
        const std::string line = out.substr(at, out.find('\n', at) - at);
        const std::string before = line.substr(0, line.find("  no: not a firearm"));
        return std::count_if(before.begin(), before.end(),
                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    // The collector machete's label begins with a two-byte letter; finding it with two spaces on
    // each side shows it stands as its own column.
    EXPECT_NE(out.find("  \xC3\x81guila Machete  "), std::string::npos);
    // Equal counts mean the padding was reckoned in characters: counted in bytes, the collector's
    // row would land one column short.
    EXPECT_EQ(helpsColumn("WEAPON_MELEE_MACHETE_COLLECTOR"), helpsColumn("WEAPON_MELEE_MACHETE"));
}

// Without a group, every weapon once, by group; "yes" exactly for those the
// module helps with.
TEST(WeaponsCommand, ListsEveryWeaponOnce) {
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"weapons"}, out, err), 0);
    for (const CatalogueWeapon& weapon : WeaponCatalogue()) {
        // Two spaces before and one after, so that WEAPON_LASSO does not also match inside
        // WEAPON_LASSO_REINFORCED.
        const std::string row = "  " + std::string(weapon.name) + " ";
        const std::size_t at = out.find(row);
        ASSERT_NE(at, std::string::npos) << weapon.name;
        // A second match after the first would mean the weapon is listed twice.
        EXPECT_EQ(out.find(row, at + 1), std::string::npos) << weapon.name;
        const std::string line = out.substr(at, out.find('\n', at) - at);
        // Only by-hand weapons end in "  yes"; every other row ends with a "no:" and its reason.
        EXPECT_EQ(line.ends_with("  yes"), weapon.action == WeaponAction::ByHand) << line;
        EXPECT_NE(line.find(weapon.label), std::string::npos) << line;
    }
    // Group headings stand on lines of their own, and the revolver group comes before the pistol
    // group.
    EXPECT_LT(out.find("\nrevolver\n"), out.find("\npistol\n"));

    EXPECT_EQ(Cli({"weapons", "--json"}, out, err), 0);
    const Json json = Json::parse(out);
    ASSERT_EQ(json["weapons"].size(), WeaponCatalogue().size());
    // The JSON keeps the catalogue's own order, checked name by name.
    for (std::size_t i = 0; i < WeaponCatalogue().size(); ++i) {
        EXPECT_EQ(json["weapons"][i]["name"], std::string(WeaponCatalogue()[i].name));
    }
    // No group was asked for, so the report's group is null.
    EXPECT_EQ(json["group"], nullptr);
}

}  // namespace

// `ostrelle weapons` through the command line: one group, and every weapon
// once.
#include <gtest/gtest.h>

#include <string>

#include "ostrelle/common/json.h"
#include "ostrelle/weapons/weapon_catalogue.h"
#include "tools/ostrelle/support/cli_capture.h"

namespace {

using ostrelle::tool::CatalogueWeapon;
using ostrelle::tool::Json;
using ostrelle::tool::WeaponAction;
using ostrelle::tool::WeaponCatalogue;
using tool_testing::Cli;

TEST(WeaponsCommand, ListsOneGroupWithLabelsAndWhetherTheModuleHelps) {
    std::string out;
    std::string err;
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

// Without a group, every weapon once, by group; "yes" exactly for those the
// module helps with.
TEST(WeaponsCommand, ListsEveryWeaponOnce) {
    std::string out;
    std::string err;
    EXPECT_EQ(Cli({"weapons"}, out, err), 0);
    for (const CatalogueWeapon& weapon : WeaponCatalogue()) {
        const std::string row = "  " + std::string(weapon.name) + " ";
        const std::size_t at = out.find(row);
        ASSERT_NE(at, std::string::npos) << weapon.name;
        EXPECT_EQ(out.find(row, at + 1), std::string::npos) << weapon.name;
        const std::string line = out.substr(at, out.find('\n', at) - at);
        EXPECT_EQ(line.ends_with("  yes"), weapon.action == WeaponAction::ByHand) << line;
        EXPECT_NE(line.find(weapon.label), std::string::npos) << line;
    }
    EXPECT_LT(out.find("\nrevolver\n"), out.find("\npistol\n"));

    EXPECT_EQ(Cli({"weapons", "--json"}, out, err), 0);
    const Json json = Json::parse(out);
    ASSERT_EQ(json["weapons"].size(), WeaponCatalogue().size());
    for (std::size_t i = 0; i < WeaponCatalogue().size(); ++i) {
        EXPECT_EQ(json["weapons"][i]["name"], std::string(WeaponCatalogue()[i].name));
    }
    EXPECT_EQ(json["group"], nullptr);
}

}  // namespace

/*
 * Tests UpdateCocking against the simulated host. Each test starts with a listed rifle in slot 0
 * and adjusts ModState and the simulated game: held weapons, weapon traits, arming, controls, the
 * horse and plain flags and the threshold. It then runs one frame through Frame() and checks the
 * recorded native calls, the injected controls and what is left in ModState.cockPending. The cases
 * cover the exact call order of a firing frame, the idle and armed transitions, the off-hand
 * checks, the choice of attack control and how the weapon list is scanned.
 */
#include "cocking/cocking.h"

#include <cmath>
#include <limits>

#include "sim/joaat.h"
#include "support/case_names.h"
#include "support/host_calls.h"
#include "support/sim_test.h"

namespace {

using sim::Joaat;
using testing_support::Call;
using testing_support::HeldWeaponCalls;
using testing_support::kPed;
using testing_support::NativeCalls;
using testing_support::PrintTo;
namespace native = sim::native;

// Native arguments are recorded as 64-bit words, so float arguments are compared by their bit
// pattern.
constexpr std::uint64_t kOne = 0x3F800000;  // 1.0f
constexpr std::uint64_t kTwo = 0x40000000;  // 2.0f
constexpr const char* kRifle = "WEAPON_RIFLE_BOLTACTION";
constexpr const char* kPistol = "WEAPON_PISTOL_VOLCANIC";

// These are injected in this order when onHorse and plain are both false and the threshold
// compares below 1.83.
const std::vector<std::string> kEightControls = {
    "INPUT_HORSE_ATTACK",    "INPUT_VEH_PASSENGER_ATTACK", "INPUT_VEH_CAR_ATTACK",
    "INPUT_VEH_BOAT_ATTACK", "INPUT_VEH_DRAFT_ATTACK",     "INPUT_ATTACK2",
    "INPUT_HORSE_ATTACK2",   "INPUT_VEH_ATTACK2"};

void Append(std::vector<Call>& calls, const std::vector<Call>& more) {
    calls.insert(calls.end(), more.begin(), more.end());
}

class CockingTest : public testing_support::SimTest {
  protected:
    // Every test starts with the rifle as the only listed name, held in slot 0.
    void SetUp() override {
        SimTest::SetUp();
        ostrelle::ModState.weaponNames = {kRifle};
        game.Hold(0, kRifle);
    }

    // Runs one frame and returns what it injected.
    std::vector<std::string> Frame() {
        // Events are cleared first so the checks see only this frame's calls; the injections are
        // read from the same record.
        host.events.clear();
        ostrelle::UpdateCocking();
        return host.Injections();
    }
};

// The calls of an enabled frame that reaches the injection, in order and
// argument by argument.
TEST_F(CockingTest, InjectingFrameMakesExactlyTheseCalls) {
    game.Hold(1, kPistol);  // an off-hand weapon that fails the first trait test
    // The ped's weapon is the rifle, not the off-hand pistol, so the off-hand checks go on to test
    // A, which the pistol fails.
    game.pedWeapon = Joaat(kRifle);
    ostrelle::ModState.cockPending = true;

    Frame();

    // In order, the frame queries the player ped, hashes the slot-0 weapon against the list and
    // queries slot 1 twice against WEAPON_UNARMED. It then queries the ped's weapon, runs test A
    // on the off hand and test B on the right hand, and runs the arming test. Next come
    // INPUT_ATTACK, the horse and plain tests and the threshold query, and last the injection.
    std::vector<Call> expected = {{native::PlayerPed, {}, ""}};
    Append(expected, HeldWeaponCalls(0));
    expected.push_back({native::NameHash, {0}, kRifle});
    Append(expected, HeldWeaponCalls(1));
    Append(expected, HeldWeaponCalls(1));
    expected.push_back({native::NameHash, {0}, "WEAPON_UNARMED"});
    expected.push_back({native::PlayerPed, {}, ""});
    expected.push_back({native::PedWeaponQuery, {kPed}, ""});
    Append(expected, HeldWeaponCalls(1));
    expected.push_back({native::WeaponTestA, {Joaat(kPistol)}, ""});
    Append(expected, HeldWeaponCalls(0));
    expected.push_back({native::WeaponTestB, {Joaat(kRifle)}, ""});
    expected.push_back({native::PedArmingTest, {kPed}, ""});
    expected.push_back({native::NameHash, {0}, "INPUT_ATTACK"});
    expected.push_back({native::ControlTest, {0, Joaat("INPUT_ATTACK")}, ""});
    expected.push_back({native::PlayerPed, {}, ""});
    expected.push_back({native::PedHorseTest, {kPed}, ""});
    expected.push_back({native::PlayerPed, {}, ""});
    expected.push_back({native::PedPlainTest, {kPed}, ""});
    expected.push_back({native::ThresholdQuery, {0, kTwo}, ""});
    expected.push_back({native::NameHash, {0}, "INPUT_ATTACK"});
    expected.push_back({native::InjectControl, {0, Joaat("INPUT_ATTACK"), kOne}, "INPUT_ATTACK"});

    EXPECT_EQ(NativeCalls(host.events), expected);
    // The injection clears the pending cock, and the frame records the player ped.
    EXPECT_FALSE(ostrelle::ModState.cockPending);
    EXPECT_EQ(ostrelle::ModState.playerPed, kPed);
}

// A row states only what differs from an idle frame, enabled, holding a
// listed weapon and nothing in the off hand, touching no control.
struct TransitionCase {
    const char* name;
    bool pending = false;
    bool enabled = true;
    bool listed = true;
    bool offHand = false;
    bool arming = false;
    bool aim = false;
    bool rightTrait = false;
    bool attack = false;
    // What the frame leaves behind.
    bool pendingAfter = false;
    bool injects = false;
};

class CockingTransitionTest : public CockingTest,
                              public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(CockingTransitionTest, FollowsTheStateTable) {
    const TransitionCase& c = GetParam();
    ostrelle::ModState.cockPending = c.pending;
    ostrelle::ModState.enabled = c.enabled;
    if (!c.listed) {
        game.Hold(0, "WEAPON_REVOLVER_DOUBLEACTION");
    }
    if (c.offHand) {
        game.Hold(1, kPistol);
        // This pistol passes test A and fails test B, the off-hand combination that blocks.
        game.traits[Joaat(kPistol)] = {.testA = true, .testB = false};
    }
    // Test B of whatever slot 0 holds, the rifle or the revolver, follows rightTrait.
    game.traits[game.slotWeapon[0]].testB = c.rightTrait;
    game.arming = c.arming;
    game.SetControl("INPUT_AIM", c.aim);
    game.SetControl("INPUT_ATTACK", c.attack);

    const std::vector<std::string> injected = Frame();

    EXPECT_EQ(ostrelle::ModState.cockPending, c.pendingAfter);
    EXPECT_EQ(injected,
              c.injects ? std::vector<std::string>{"INPUT_ATTACK"} : std::vector<std::string>{});
}

// In this table, idle arms when arming comes with aim or the right-hand trait, and stays idle
// without them, with an unlisted weapon or with a blocking off hand. Once armed, the flag holds
// while arming, attack, an unlisted weapon, the off hand or disabling stand in the way, and it
// fires INPUT_ATTACK when none do.
INSTANTIATE_TEST_SUITE_P(
    StateTable, CockingTransitionTest,
    ::testing::Values(
        TransitionCase{.name = "IdleAimingArms", .arming = true, .aim = true, .pendingAfter = true},
        TransitionCase{
            .name = "IdleTraitArms", .arming = true, .rightTrait = true, .pendingAfter = true},
        TransitionCase{.name = "IdleArmingAloneStaysIdle", .arming = true},
        TransitionCase{.name = "IdleNotArming", .aim = true},
        TransitionCase{
            .name = "IdleUnlistedStaysIdle", .listed = false, .arming = true, .aim = true},
        TransitionCase{
            .name = "IdleOffHandStaysIdle", .offHand = true, .arming = true, .aim = true},
        TransitionCase{
            .name = "ArmedWhileArming", .pending = true, .arming = true, .pendingAfter = true},
        TransitionCase{.name = "ArmedWaitsForAttackRelease",
                       .pending = true,
                       .attack = true,
                       .pendingAfter = true},
        TransitionCase{.name = "ArmedFiresWhenArmingEnds", .pending = true, .injects = true},
        TransitionCase{.name = "ArmedWaitsThroughUnlisted",
                       .pending = true,
                       .listed = false,
                       .pendingAfter = true},
        TransitionCase{.name = "ArmedWaitsThroughOffHand",
                       .pending = true,
                       .offHand = true,
                       .pendingAfter = true},
        TransitionCase{.name = "ArmedWaitsWhileDisabled",
                       .pending = true,
                       .enabled = false,
                       .pendingAfter = true}),
    testing_support::CaseName());

// slotOneQueries counts HeldWeapon calls on slot 1. blocks means the cock stays pending and
// nothing is injected.
struct OffHandCase {
    const char* name;
    const char* left;
    bool leftIsPedWeapon = false;
    bool testA = false;
    bool testB = false;
    int slotOneQueries = 0;
    bool blocks = false;
};

class OffHandTest : public CockingTest, public ::testing::WithParamInterface<OffHandCase> {};

TEST_P(OffHandTest, StopsAtTheFirstFailingTest) {
    const OffHandCase& c = GetParam();
    game.Hold(1, c.left);
    game.pedWeapon = c.leftIsPedWeapon ? Joaat(c.left) : Joaat(kRifle);
    game.traits[Joaat(c.left)] = {.testA = c.testA, .testB = c.testB};
    ostrelle::ModState.cockPending = true;

    const std::vector<std::string> injected = Frame();

    int slotOneQueries = 0;
    for (const Call& call : NativeCalls(host.events)) {
        // Calls whose fourth argument is 1 count as slot-1 queries.
        slotOneQueries += call.native == native::HeldWeapon && call.args.at(3) == 1;
    }
    EXPECT_EQ(slotOneQueries, c.slotOneQueries);
    EXPECT_EQ(ostrelle::ModState.cockPending, c.blocks);
    EXPECT_EQ(injected.empty(), c.blocks);
}

// Only an off-hand weapon that is not unarmed, differs from the ped's weapon, passes test A and
// fails test B blocks. An unarmed left hand ends the checks after two slot-1 queries; the other
// cases take a third.
INSTANTIATE_TEST_SUITE_P(
    Cases, OffHandTest,
    ::testing::Values(
        OffHandCase{
            .name = "Unarmed", .left = "WEAPON_UNARMED", .testA = true, .slotOneQueries = 2},
        OffHandCase{.name = "SameAsPedWeapon",
                    .left = kPistol,
                    .leftIsPedWeapon = true,
                    .testA = true,
                    .slotOneQueries = 3},
        OffHandCase{.name = "FailsTestA", .left = kPistol, .slotOneQueries = 3},
        OffHandCase{.name = "PassesTestB",
                    .left = kPistol,
                    .testA = true,
                    .testB = true,
                    .slotOneQueries = 3},
        OffHandCase{
            .name = "Blocks", .left = kPistol, .testA = true, .slotOneQueries = 3, .blocks = true}),
    testing_support::CaseName());

struct AttackCase {
    const char* name;
    bool onHorse;
    bool plain;
    float threshold;
    std::vector<std::string> injected;
};

class AttackChoiceTest : public CockingTest, public ::testing::WithParamInterface<AttackCase> {};

TEST_P(AttackChoiceTest, InjectsTheChosenControlsWithValueOne) {
    const AttackCase& c = GetParam();
    game.onHorse = c.onHorse;
    game.plain = c.plain;
    game.threshold = c.threshold;
    ostrelle::ModState.cockPending = true;

    EXPECT_EQ(Frame(), c.injected);
    for (const Call& call : NativeCalls(host.events)) {
        if (call.native == native::InjectControl) {
            // Every injection passes 0, the hash of its own control name and 1.0f.
            EXPECT_EQ(call.args, (std::vector<std::uint64_t>{0, Joaat(call.text), kOne}));
        }
    }
    EXPECT_FALSE(ostrelle::ModState.cockPending);
}

// Horse gives INPUT_HORSE_ATTACK even when plain is set, and plain gives INPUT_ATTACK. Otherwise a
// threshold at or above 1.83 gives INPUT_ATTACK and one below gives all eight controls.
// std::nextafter(1.83f, 0.0f) is the largest float below 1.83f, the edge of that branch. NaN is
// not below anything, so it also gives INPUT_ATTACK.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttackChoiceTest,
    ::testing::Values(
        AttackCase{"Horse", true, false, 2.0f, {"INPUT_HORSE_ATTACK"}},
        AttackCase{"HorseBeforePlain", true, true, 0.0f, {"INPUT_HORSE_ATTACK"}},
        AttackCase{"Plain", false, true, 0.0f, {"INPUT_ATTACK"}},
        AttackCase{"AboveThreshold", false, false, 2.0f, {"INPUT_ATTACK"}},
        AttackCase{"AtThreshold", false, false, 1.83f, {"INPUT_ATTACK"}},
        AttackCase{"JustBelowThreshold", false, false, std::nextafter(1.83f, 0.0f), kEightControls},
        AttackCase{"Zero", false, false, 0.0f, kEightControls},
        AttackCase{
            "NotANumber", false, false, std::numeric_limits<float>::quiet_NaN(), {"INPUT_ATTACK"}}),
    testing_support::CaseName());

// With no names the slot weapons are still queried, but no list name is hashed. The frame ends
// after test B on the rifle, and nothing arms.
TEST_F(CockingTest, EmptyListStillQueriesTheWeapons) {
    ostrelle::ModState.weaponNames.clear();
    game.arming = true;
    game.SetControl("INPUT_AIM", true);
    Frame();

    std::vector<Call> expected = {{native::PlayerPed, {}, ""}};
    Append(expected, HeldWeaponCalls(0));
    Append(expected, HeldWeaponCalls(1));
    Append(expected, HeldWeaponCalls(1));
    expected.push_back({native::NameHash, {0}, "WEAPON_UNARMED"});
    Append(expected, HeldWeaponCalls(0));
    expected.push_back({native::WeaponTestB, {Joaat(kRifle)}, ""});
    EXPECT_EQ(NativeCalls(host.events), expected);
    EXPECT_FALSE(ostrelle::ModState.cockPending);
}

// Names are hashed in list order until one matches, so the duplicate rifle and the bow are never
// hashed. The filter leaves out WEAPON_UNARMED and names without the WEAPON_ prefix.
TEST_F(CockingTest, FirstMatchEndsTheScan) {
    ostrelle::ModState.weaponNames = {"WEAPON_SHOTGUN_PUMP", kRifle, kRifle, "WEAPON_BOW"};
    game.arming = true;
    game.SetControl("INPUT_AIM", true);
    Frame();

    std::vector<std::string> listNamesHashed;
    for (const Call& call : NativeCalls(host.events)) {
        if (call.native == native::NameHash && call.text.starts_with("WEAPON_") &&
            call.text != "WEAPON_UNARMED") {
            listNamesHashed.push_back(call.text);
        }
    }
    EXPECT_EQ(listNamesHashed, (std::vector<std::string>{"WEAPON_SHOTGUN_PUMP", kRifle}));
    EXPECT_TRUE(ostrelle::ModState.cockPending);
}

TEST_F(CockingTest, ListedNameMatchesWhateverItsCase) {
    // The game's name hash ignores case, so a lower-case name still matches.
    ostrelle::ModState.weaponNames = {"weapon_rifle_boltaction"};
    game.arming = true;
    game.SetControl("INPUT_AIM", true);
    Frame();
    EXPECT_TRUE(ostrelle::ModState.cockPending);
}

// The first frame arms. The second, with arming over but a lasso in hand, keeps the flag without
// firing. The third, with the rifle back, fires once, and the fourth finds nothing pending.
TEST_F(CockingTest, ArmedFlagFiresAfterAWeaponChange) {
    game.arming = true;
    game.SetControl("INPUT_AIM", true);
    EXPECT_TRUE(Frame().empty());

    game.arming = false;
    game.SetControl("INPUT_AIM", false);
    game.Hold(0, "WEAPON_LASSO");
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(ostrelle::ModState.cockPending);

    game.Hold(0, kRifle);
    EXPECT_EQ(Frame(), std::vector<std::string>{"INPUT_ATTACK"});
    EXPECT_TRUE(Frame().empty());
}

}  // namespace

/*
 * Sets up and describes the three frame cases the benchmarks compare. kCases maps each case to its
 * name both ways for CaseName and ParseCase. PrepareModState fills the shared ModState so that the
 * last list entry decides whether the held weapon is listed. The remaining functions give what a
 * frame of the case should scan and end on.
 */
#include "frame_cases.h"

#include <array>
#include <string>

#include "bench_host.h"
#include "cocking/natives.h"
#include "state/mod_state.h"

namespace bench {
namespace {

struct CaseEntry {
    FrameCase frameCase;
    std::string_view name;
};

constexpr std::array<CaseEntry, 3> kCases{{
    {FrameCase::Disabled, "disabled"},
    {FrameCase::NotListed, "not-listed"},
    {FrameCase::Listed, "listed"},
}};

// Names as long as the game's own weapon names, so the game's hashing work
// per name is realistic.
std::string OtherWeaponName(std::size_t index) {
    return "WEAPON_BENCH_OTHER_" + std::to_string(10000 + index);
}

}  // namespace

std::string_view CaseName(FrameCase frameCase) {
    for (const CaseEntry& entry : kCases) {
        if (entry.frameCase == frameCase) {
            return entry.name;
        }
    }
    return "?";
}

bool ParseCase(std::string_view text, FrameCase& frameCase) {
    for (const CaseEntry& entry : kCases) {
        if (entry.name == text) {
            frameCase = entry.frameCase;
            return true;
        }
    }
    return false;
}

void PrepareModState(FrameCase frameCase, std::size_t names) {
    ostrelle::ModState = {};
    ostrelle::ModState.enabled = frameCase != FrameCase::Disabled;
    auto& list = ostrelle::ModState.weaponNames;
    // names - 1 other entries come first, then the last one. For names 3 and Listed the list is
    // WEAPON_BENCH_OTHER_10000, WEAPON_BENCH_OTHER_10001 and the right-hand weapon's name; with
    // names 0 it stays empty.
    for (std::size_t index = 0; index + 1 < names; ++index) {
        list.push_back(OtherWeaponName(index));
    }
    if (names > 0) {
        list.push_back(frameCase == FrameCase::Listed ? std::string(kRightWeaponName)
                                                      : OtherWeaponName(names - 1));
    }
}

std::size_t NamesScanned(FrameCase frameCase, std::size_t names) {
    return frameCase == FrameCase::Disabled ? 0 : names;
}

std::uint64_t ExpectedLastNative(FrameCase frameCase) {
    switch (frameCase) {
        case FrameCase::Disabled:
            return 0;
        case FrameCase::NotListed:
            return ostrelle::natives::WeaponTestB;
        case FrameCase::Listed:
            return ostrelle::natives::PedArmingTest;
    }
    return 0;
}

// The pointers point into ModState's strings and hold only until that list is changed or reset.
std::vector<const char*> ListedNamePointers() {
    std::vector<const char*> pointers;
    for (const std::string& name : ostrelle::ModState.weaponNames) {
        pointers.push_back(name.c_str());
    }
    return pointers;
}

}  // namespace bench

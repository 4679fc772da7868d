// The frames the benchmarks compare: the module's UpdateCocking, and the
// floor, which issues the same native calls with the same pushes as one
// straight sequence without any decision.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace bench {

enum class FrameCase : std::uint8_t {
    Disabled,   // the master switch is off: no native at all
    NotListed,  // the right-hand weapon is in no list entry: ends before the arming test
    Listed,     // the right-hand weapon is the last entry: idle frame, not aiming
};

// The case's name on the command line and in benchmark names.
std::string_view CaseName(FrameCase frameCase);

// Parses a case name; false when it names no case.
bool ParseCase(std::string_view text, FrameCase& frameCase);

// Sets ModState up for a case with a list of `names` entries.
void PrepareModState(FrameCase frameCase, std::size_t names);

// How many names the game hashes for the list in a frame of the case.
std::size_t NamesScanned(FrameCase frameCase, std::size_t names);

// The native that ends a frame of the case, or 0 when it calls none.
std::uint64_t ExpectedLastNative(FrameCase frameCase);

// The list held in ModState, as the NUL-terminated strings the game receives.
std::vector<const char*> ListedNamePointers();

// The floor for each case, defined apart from the benchmarks so that, like
// UpdateCocking, each is a call into another translation unit.
void FloorDisabledFrame();
void FloorNotListedFrame(std::span<const char* const> names);
void FloorListedFrame(std::span<const char* const> names);

}  // namespace bench

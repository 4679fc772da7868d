// A test fixture over the simulated host: fresh host, game and module state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/game_natives.h"
#include "sim/host.h"
#include "state/mod_state.h"

namespace testing_support {

// A recorded native call with the parts that vary between runs taken out:
// the out-cell address becomes kCell, a name's address becomes its text.
struct Call {
    std::uint64_t native = 0;
    std::vector<std::uint64_t> args;
    std::string text;
    bool operator==(const Call&) const = default;
};

inline constexpr std::uint64_t kCell = 0xCE11;

inline std::vector<Call> NativeCalls(const std::vector<sim::Event>& events) {
    std::vector<Call> calls;
    for (const sim::Event& event : events) {
        if (event.kind != sim::EventKind::Native) {
            continue;
        }
        Call call{event.native, event.args, event.text};
        if (event.native == sim::native::HeldWeapon && call.args.size() > 1 && call.args[1] != 0) {
            call.args[1] = kCell;
        }
        if (event.native == sim::native::NameHash && !call.args.empty()) {
            call.args[0] = 0;
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

inline void PrintTo(const Call& call, std::ostream* out) {
    sim::Event event{.kind = sim::EventKind::Native,
                     .native = call.native,
                     .args = call.args,
                     .text = call.text};
    *out << sim::Describe(event);
}

class SimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host.Reset();
        ostrelle::ModState = {};
    }

    sim::Host& host = sim::TheHost();
    sim::Game& game = host.game;
};

}  // namespace testing_support

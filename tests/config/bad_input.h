// Whatever stands in place of Ostrelle.ini, the script loads it before its
// first frame and runs on: no crash, no hang, no error escaping the script.
// The cases are shared by the portable table and the platform's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"
#include "host/script_main.h"
#include "sim/host.h"
#include "sim/script_runner.h"
#include "state/mod_state.h"
#include "support/sim_test.h"

namespace bad_input {

using Names = std::vector<std::string>;

inline const std::string kCannotOpen = "Could not open file: Ostrelle.ini\n";

// What the module must make of a file after its first frame.
struct Outcome {
    Names weaponNames;
    bool enabled = true;
    std::string errors;  // written to standard error
};

struct Case {
    const char* name;
    // Puts Ostrelle.ini, or something else under its name, in the current
    // folder and returns what the module must make of it.
    Outcome (*prepare)();
};

inline void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Writes Ostrelle.ini in the current folder, bytes unchanged.
inline void WriteConfiguration(std::string_view bytes) {
    std::ofstream out("Ostrelle.ini", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    EXPECT_TRUE(out) << "could not write Ostrelle.ini";
}

struct Frame {
    std::string errors;    // written to standard error
    std::string failure;   // what escaped the script, if anything
    bool yielded = false;  // the frame ended in scriptWait, so the script runs on
};

// Registers the module as the host does and runs the script's first frame.
inline Frame RunFirstFrame(sim::Host& host) {
    ostrelle::ModuleEntry(reinterpret_cast<ostrelle::HostModule>(std::uintptr_t{0x180000000}),
                          ostrelle::kProcessAttach);
    host.events.clear();
    Frame frame;
    testing::internal::CaptureStderr();
    {
        sim::ScriptRunner runner(host);
        try {
            runner.RunFrame();
        } catch (const std::exception& error) {
            frame.failure = error.what();
        } catch (...) {
            frame.failure = "an exception of unknown type";
        }
        runner.Stop();
    }
    frame.errors = testing::internal::GetCapturedStderr();
    frame.yielded = !host.events.empty() && host.events.back().kind == sim::EventKind::Wait;
    return frame;
}

// Compares without printing lists of many or very long names.
inline testing::AssertionResult SameNames(const Names& actual, const Names& expected) {
    if (actual == expected) {
        return testing::AssertionSuccess();
    }
    auto failure = testing::AssertionFailure()
                   << actual.size() << " names, expected " << expected.size();
    for (std::size_t at = 0; at < actual.size() && at < expected.size(); ++at) {
        if (actual[at] != expected[at]) {
            return failure << "; name " << at << " differs (" << actual[at].size()
                           << " bytes, expected " << expected[at].size() << ")";
        }
    }
    return failure;
}

// One line for what a frame left behind, to compare results across processes.
inline std::string Summary(const Frame& frame, const Names& names, bool enabled) {
    std::string text = "failure=" + frame.failure + " yielded=" + (frame.yielded ? "1" : "0") +
                       " enabled=" + (enabled ? "1" : "0") + " errors=" + frame.errors + " names=";
    for (const std::string& name : names) {
        text += name + "|";
    }
    return text;
}

inline std::string Summary(const Outcome& expected) {
    return Summary({expected.errors, "", true}, expected.weaponNames, expected.enabled);
}

// Each case starts from a fresh host and module state in a fresh folder.
class BadInputTest : public testing_support::SimTest, public testing::WithParamInterface<Case> {
  protected:
    testing_support::TempDir dir;
    testing_support::InDirectory inDir{dir.Path()};
};

}  // namespace bad_input

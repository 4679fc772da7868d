// Whatever stands in place of Ostrelle.ini, the script loads it before its
// first frame and runs on: no crash, no hang, no error escaping the script.
// Bytes of any kind are the readers' concern, so the module reads them from
// memory; what only a file system makes (no file, a folder, a FIFO) is made
// for real in the current folder. The cases are shared by the portable tables
// and the platform's own.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/script_main.h"
#include "platform/file_system.h"
#include "platform/memory_error_output.h"
#include "platform/memory_file_system.h"
#include "sim/host.h"
#include "sim/script_runner.h"
#include "state/mod_state.h"
#include "support/captured_standard_error.h"
#include "support/case_names.h"
#include "support/sim_test.h"
#include "support/temp_dir.h"

namespace bad_input {

using Names = std::vector<std::string>;
using testing_support::PrintTo;

inline const std::string kCannotOpen = "Could not open file: Ostrelle.ini\n";

// In hand when the first frame runs; the "Disabled" case lists it.
inline constexpr char kWeaponInHand[] = "WEAPON_A";

// What the module must make of a file after its first frame.
struct Outcome {
    Names weaponNames;
    bool enabled = true;
    std::string errors;  // written to standard error
};

// Bytes that stand as Ostrelle.ini, and what the module must make of them.
struct Content {
    std::string bytes;
    Outcome expected;
};

struct ContentCase {
    const char* name;
    Content (*make)();
};

// Something put under the name Ostrelle.ini in the current folder.
struct FileCase {
    const char* name;
    // Makes it and returns what the module must make of it.
    Outcome (*prepare)();
};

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
    std::size_t events = 0;
    std::size_t nativeCalls = 0;
};

// Registers the module as the host does and runs the script's first frame,
// the module reading memory, or the system's files when memory is null. The
// module's message is taken from wherever it went.
inline Frame RunFirstFrame(sim::Host& host, ostrelle::MemoryFileSystem* memory) {
    ostrelle::ModuleEntry(reinterpret_cast<ostrelle::HostModule>(std::uintptr_t{0x180000000}),
                          ostrelle::kProcessAttach);
    host.events.clear();
    Frame frame;
    ostrelle::FileSystem* const replaced = ostrelle::ReplaceModuleFileSystem(memory);
    ostrelle::MemoryErrorOutput memoryErrors;
    ostrelle::ErrorOutput* const replacedErrors =
        ostrelle::ReplaceModuleErrorOutput(memory != nullptr ? &memoryErrors : nullptr);
    std::optional<testing_support::CapturedStandardError> standardError;
    if (memory == nullptr) {
        standardError.emplace();
    }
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
    ostrelle::ReplaceModuleErrorOutput(replacedErrors);
    ostrelle::ReplaceModuleFileSystem(replaced);
    frame.errors = memory != nullptr ? memoryErrors.Take() : standardError->Stop();
    frame.yielded = !host.events.empty() && host.events.back().kind == sim::EventKind::Wait;
    frame.events = host.events.size();
    frame.nativeCalls = testing_support::NativeCalls(host.events).size();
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

// Each case starts from a fresh host and module state, one the load must
// overwrite, with a cock pending and a weapon in hand: an enabled frame has
// work to do, and a disabled one must leave it alone.
class BadInputTest : public testing_support::SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        ostrelle::ModState.weaponNames = {"OLD"};
        ostrelle::ModState.enabled = false;
        ostrelle::ModState.cockPending = true;
        game.Hold(0, kWeaponInHand);
    }

    void ExpectOutcome(const Frame& frame, const Outcome& expected) {
        EXPECT_EQ(frame.failure, "");
        EXPECT_TRUE(frame.yielded);
        EXPECT_EQ(frame.errors, expected.errors);
        EXPECT_TRUE(SameNames(ostrelle::ModState.weaponNames, expected.weaponNames));
        EXPECT_EQ(ostrelle::ModState.enabled, expected.enabled);
        if (expected.enabled) {
            EXPECT_GT(frame.nativeCalls, 0u) << "an enabled frame runs the per-frame logic";
        } else {
            EXPECT_EQ(frame.nativeCalls, 0u) << "a disabled frame calls no native";
            EXPECT_EQ(frame.events, 1u) << "a disabled frame only yields";
            EXPECT_TRUE(ostrelle::ModState.cockPending) << "a disabled frame keeps the cock";
        }
    }
};

class BadContentTest : public BadInputTest, public testing::WithParamInterface<ContentCase> {
  protected:
    ostrelle::MemoryFileSystem files;
};

// In a fresh folder made current, as the game's folder is.
class BadFileTest : public BadInputTest, public testing::WithParamInterface<FileCase> {
  protected:
    testing_support::TempDir dir;
    testing_support::InDirectory inDir{dir.Path()};
};

}  // namespace bad_input

// The shipped Ostrelle.asi, loaded the way the game loads it: against a
// ScriptHookRDR2.dll in the same folder, here the stand-in whose exports
// forward to the simulated host of this process. Each test gets a current
// directory of its own, where the module looks for Ostrelle.ini.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#undef Yield  // winbase.h defines Yield() as an empty macro

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "sim/game_natives.h"
#include "sim/host.h"
#include "sim/joaat.h"
#include "sim/script_runner.h"
#include "support/case_names.h"
#include "support/host_calls.h"
#include "support/keyboard_storm.h"
#include "support/sim_test.h"
#include "winhost/standin_host.h"

namespace {

using sim::EventKind;
using sim::Joaat;
using testing_support::Call;
using testing_support::HeldWeaponCalls;
using testing_support::Kinds;
using testing_support::kPed;
using testing_support::NativeCalls;
using testing_support::PrintTo;
namespace native = sim::native;

// The simulated host's own entry points (sim/host_exports.cpp).
const standin::Backend kSimulatedHost = {
    &scriptRegister,
    &scriptUnregister,
    &scriptWait,
    &keyboardHandlerRegister,
    &keyboardHandlerUnregister,
    &nativeInit,
    &nativePush64,
    &nativeCall,
};

constexpr std::uint64_t kOne = 0x3F800000;  // 1.0f
constexpr std::uint32_t kKeyEnd = 35;
constexpr std::uint32_t kKeyNumpad7 = 103;
constexpr const char* kRifle = "WEAPON_RIFLE_BOLTACTION";

constexpr const char* kRifleListed =
    "[General]\n"
    "ENABLED=1\n"
    "[Weapons]\n"
    "List=\n"
    "WEAPON_RIFLE_BOLTACTION\n"
    "WEAPON_PISTOL_VOLCANIC\n";

constexpr const char* kRifleListedButDisabled =
    "[General]\n"
    "ENABLED=0\n"
    "[Weapons]\n"
    "List=\n"
    "WEAPON_RIFLE_BOLTACTION\n";

// The module whose image holds the given code address.
HMODULE ModuleAt(const void* address) {
    HMODULE module = nullptr;
    GetModuleHandleExA(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        static_cast<LPCSTR>(address), &module);
    return module;
}

template <typename Function>
HMODULE ModuleOf(Function function) {
    return ModuleAt(reinterpret_cast<const void*>(function));
}

// Points the C runtime's file descriptor 2, where msvcrt's stderr writes for
// the module and for this process alike, at a file until Take(). The
// descriptor keeps its text or binary mode, so the file receives the bytes
// that the process's standard error would.
class StandardErrorCapture {
  public:
    explicit StandardErrorCapture(std::filesystem::path file) : file_(std::move(file)) {
        std::fflush(stderr);
        mode_ = _setmode(2, _O_BINARY);
        _setmode(2, mode_);
        saved_ = _dup(2);
        const int capture = _wopen(file_.c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY,
                                   _S_IREAD | _S_IWRITE);
        if (saved_ < 0 || capture < 0 || _dup2(capture, 2) != 0) {
            ADD_FAILURE() << "could not redirect standard error to " << file_;
        }
        if (capture >= 0) {
            _close(capture);
        }
        _setmode(2, mode_);
    }

    ~StandardErrorCapture() { Restore(); }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // _O_TEXT or _O_BINARY: the mode standard error was in.
    int Mode() const { return mode_; }

    // Puts standard error back and returns every byte written meanwhile.
    std::string Take() {
        Restore();
        std::ifstream in(file_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    // No flush here: what the writer left in a buffer is not in the file.
    void Restore() {
        if (saved_ >= 0) {
            _dup2(saved_, 2);
            _close(saved_);
            saved_ = -1;
        }
    }

    std::filesystem::path file_;
    int mode_ = 0;
    int saved_ = -1;
};

class ModuleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host.Reset();
        EnterScratchDirectory();
        standin_ = LoadLibraryA("ScriptHookRDR2.dll");
        ASSERT_NE(standin_, nullptr) << "LoadLibrary error " << GetLastError();
        auto setBackend = reinterpret_cast<standin::SetBackendFunction>(
            reinterpret_cast<void*>(GetProcAddress(standin_, standin::kSetBackendExport)));
        ASSERT_NE(setBackend, nullptr);
        setBackend(&kSimulatedHost);
    }

    void TearDown() override {
        Unload();
        if (standin_ != nullptr) {
            FreeLibrary(standin_);
        }
        LeaveScratchDirectory();
    }

    void Load() {
        module_ = LoadLibraryA("Ostrelle.asi");
        ASSERT_NE(module_, nullptr) << "LoadLibrary error " << GetLastError();
    }

    // The host stops the script at its yield before the library goes away;
    // FreeLibrary then delivers the process-detach notification.
    void Unload() {
        runner_.reset();
        if (module_ != nullptr) {
            FreeLibrary(module_);
            module_ = nullptr;
        }
    }

    // Runs one frame and returns what the module did in it.
    std::vector<sim::Event> Frame() {
        host.events.clear();
        if (!runner_) {
            runner_ = std::make_unique<sim::ScriptRunner>(host);
        }
        runner_->RunFrame();
        return host.events;
    }

    void WriteConfiguration(const char* text) {
        std::ofstream("Ostrelle.ini", std::ios::binary | std::ios::trunc) << text;
    }

    void PressAndHold(std::uint32_t keyCode) { host.SendKey(keyCode, false, false); }
    void Release(std::uint32_t keyCode) { host.SendKey(keyCode, true, true); }

    const std::filesystem::path& Scratch() const { return scratch_; }

    sim::Host& host = sim::TheHost();
    sim::Game& game = host.game;
    HMODULE module_ = nullptr;

  private:
    void EnterScratchDirectory() {
        previousDirectory_ = std::filesystem::current_path();
        scratch_ = std::filesystem::temp_directory_path() /
                   ("ostrelle-e2e-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::remove_all(scratch_);
        std::filesystem::create_directories(scratch_);
        std::filesystem::current_path(scratch_);
    }

    void LeaveScratchDirectory() {
        std::filesystem::current_path(previousDirectory_);
        std::error_code ignored;
        std::filesystem::remove_all(scratch_, ignored);
    }

    HMODULE standin_ = nullptr;
    std::unique_ptr<sim::ScriptRunner> runner_;
    std::filesystem::path previousDirectory_;
    std::filesystem::path scratch_;
};

TEST_F(ModuleTest, LoadingRegistersTheScriptThenTheKeyboardHandler) {
    Load();
    EXPECT_EQ(Kinds(host.events),
              (std::vector<EventKind>{EventKind::ScriptRegister, EventKind::KeyboardRegister}));
    EXPECT_EQ(host.module, module_);
    ASSERT_NE(host.script, nullptr);
    ASSERT_NE(host.keyboard, nullptr);
    EXPECT_EQ(ModuleOf(host.script), module_);
    EXPECT_EQ(ModuleOf(host.keyboard), module_);
}

// With nothing listed, every frame still queries both hands before it finds
// no match, and then yields with a single wait of 0.
TEST_F(ModuleTest, EachFrameRunsThePerFrameLogicOnceThenWaitsOnce) {
    game.arming = true;
    game.SetControl("INPUT_AIM", true);
    std::vector<Call> oneFrame = {{native::PlayerPed, {}, ""}};
    for (int slot : {0, 1, 1}) {
        const std::vector<Call> held = HeldWeaponCalls(slot);
        oneFrame.insert(oneFrame.end(), held.begin(), held.end());
    }
    oneFrame.push_back({native::NameHash, {0}, "WEAPON_UNARMED"});
    const std::vector<Call> rightHand = HeldWeaponCalls(0);
    oneFrame.insert(oneFrame.end(), rightHand.begin(), rightHand.end());
    oneFrame.push_back({native::WeaponTestB, {Joaat("WEAPON_UNARMED")}, ""});

    Load();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        std::vector<sim::Event> events = Frame();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().kind, EventKind::Wait);
        EXPECT_EQ(events.back().args, std::vector<std::uint64_t>{0});
        events.pop_back();
        EXPECT_EQ(NativeCalls(events), oneFrame);
        EXPECT_EQ(events.size(), oneFrame.size());  // no second wait, nothing but natives
    }
}

TEST_F(ModuleTest, UnloadingUnregistersTheScriptThenTheKeyboardHandler) {
    Load();
    Frame();
    Frame();
    host.events.clear();

    Unload();

    EXPECT_EQ(Kinds(host.events),
              (std::vector<EventKind>{EventKind::ScriptUnregister, EventKind::KeyboardUnregister}));
    // The host clears each registration only when handed the same module and handler.
    EXPECT_EQ(host.script, nullptr);
    EXPECT_EQ(host.keyboard, nullptr);
    EXPECT_EQ(GetModuleHandleA("Ostrelle.asi"), nullptr);
}

struct CockCase {
    const char* name;
    const char* weapon;
    bool onHorse;
    bool plain;
    float threshold;
    std::vector<std::string> injected;
};

class CockTest : public ModuleTest, public ::testing::WithParamInterface<CockCase> {};

// A weapon listed in Ostrelle.ini is armed while the player aims and cocked
// on the first frame after the aim ends, through the controls the game state
// calls for, each pressed with value 1.0.
TEST_P(CockTest, ArmsWhileAimingAndCocksWhenTheAimEnds) {
    const CockCase& c = GetParam();
    WriteConfiguration(kRifleListed);
    game.Hold(0, c.weapon);
    game.onHorse = c.onHorse;
    game.plain = c.plain;
    game.threshold = c.threshold;
    Load();

    game.arming = true;
    game.SetControl("INPUT_AIM", true);
    for (int frame = 0; frame < 2; ++frame) {
        Frame();
        EXPECT_TRUE(host.Injections().empty()) << "aiming, frame " << frame;
    }

    game.arming = false;
    game.SetControl("INPUT_AIM", false);
    Frame();
    EXPECT_EQ(host.Injections(), c.injected);
    for (const Call& call : NativeCalls(host.events)) {
        if (call.native == native::InjectControl) {
            EXPECT_EQ(call.args, (std::vector<std::uint64_t>{0, Joaat(call.text), kOne}));
        }
    }

    Frame();
    EXPECT_TRUE(host.Injections().empty()) << "the frame after cocking";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CockTest,
    ::testing::Values(
        CockCase{"OnFoot", kRifle, false, false, 2.0f, {"INPUT_ATTACK"}},
        CockCase{"PlainPed", kRifle, false, true, 1.0f, {"INPUT_ATTACK"}},
        CockCase{"OnHorse", kRifle, true, false, 2.0f, {"INPUT_HORSE_ATTACK"}},
        CockCase{"BelowThreshold",
                 kRifle,
                 false,
                 false,
                 1.0f,
                 {"INPUT_HORSE_ATTACK", "INPUT_VEH_PASSENGER_ATTACK", "INPUT_VEH_CAR_ATTACK",
                  "INPUT_VEH_BOAT_ATTACK", "INPUT_VEH_DRAFT_ATTACK", "INPUT_ATTACK2",
                  "INPUT_HORSE_ATTACK2", "INPUT_VEH_ATTACK2"}},
        CockCase{"UnlistedWeapon", "WEAPON_REVOLVER_DOUBLEACTION", false, false, 2.0f, {}}),
    testing_support::CaseName());

// The module hashes every listed name, in file order, on each frame where
// the held weapon matches none of them; the file has Windows line ends.
TEST_F(ModuleTest, HashesTheListedNamesInFileOrder) {
    WriteConfiguration(
        "; weapons that need cocking\r\n"
        "[Weapons]\r\n"
        "List=WEAPON_REPEATER_HENRY\r\n"
        "WEAPON_RIFLE_BOLTACTION\r\n"
        "\r\n"
        "WEAPON_PISTOL_VOLCANIC\r\n");
    game.Hold(0, "WEAPON_LASSO");
    Load();

    std::vector<std::string> hashed;
    for (const Call& call : NativeCalls(Frame())) {
        if (call.native == native::NameHash && call.text != "WEAPON_UNARMED") {
            hashed.push_back(call.text);
        }
    }
    EXPECT_EQ(hashed, (std::vector<std::string>{"WEAPON_REPEATER_HENRY", "WEAPON_RIFLE_BOLTACTION",
                                                "WEAPON_PISTOL_VOLCANIC"}));
}

bool CallsAnyNative(const std::vector<sim::Event>& events) {
    return !NativeCalls(events).empty();
}

TEST_F(ModuleTest, SwitchedOffInTheFileCallsNoNative) {
    WriteConfiguration(kRifleListedButDisabled);
    game.Hold(0, kRifle);
    Load();
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(Kinds(Frame()), std::vector<EventKind>{EventKind::Wait}) << "frame " << frame;
    }
}

// The module's one output. It writes the line and "\n" with msvcrt's stdio;
// msvcrt opens a process's standard error in text mode, where each LF goes
// out as CR LF, and the capture keeps that mode: these are the bytes the
// game's standard error receives.
TEST_F(ModuleTest, MissingFileIsReportedOnStandardErrorOncePerRead) {
    Load();
    {
        StandardErrorCapture capture(Scratch() / "stderr-load.txt");
        ASSERT_EQ(capture.Mode(), _O_TEXT);
        Frame();
        Frame();
        EXPECT_EQ(capture.Take(), "Could not open file: Ostrelle.ini\r\n");
    }
    {
        StandardErrorCapture capture(Scratch() / "stderr-reload.txt");
        PressAndHold(kKeyEnd);
        PressAndHold(kKeyNumpad7);
        Frame();
        Frame();
        EXPECT_EQ(capture.Take(),
                  "Could not open file: Ostrelle.ini\r\nCould not open file: Ostrelle.ini\r\n");
    }
    {
        StandardErrorCapture capture(Scratch() / "stderr-found.txt");
        WriteConfiguration(kRifleListedButDisabled);
        EXPECT_FALSE(CallsAnyNative(Frame())) << "the file was not read";
        EXPECT_EQ(capture.Take(), "");
    }
}

// Holding End and numeric-keypad 7 re-reads the file; releasing either stops it.
TEST_F(ModuleTest, ReloadChordAppliesTheEditedFile) {
    WriteConfiguration(kRifleListedButDisabled);
    Load();
    EXPECT_FALSE(CallsAnyNative(Frame()));

    WriteConfiguration(kRifleListed);
    EXPECT_FALSE(CallsAnyNative(Frame())) << "re-read without the chord";

    PressAndHold(kKeyEnd);
    PressAndHold(kKeyNumpad7);
    EXPECT_TRUE(CallsAnyNative(Frame())) << "not re-read with the chord held";

    Release(kKeyNumpad7);
    WriteConfiguration(kRifleListedButDisabled);
    EXPECT_TRUE(CallsAnyNative(Frame())) << "re-read after the chord was released";
}

// The host may send keyboard messages on any thread while the script runs its
// frames. The storm's thread attaches to and detaches from the real library,
// as the game's threads do, and releases every key last.
TEST_F(ModuleTest, KeyboardStormFromAnotherThreadWhileFramesRun) {
    WriteConfiguration(kRifleListed);
    Load();
    const ostrelle::KeyboardHandler handler = host.keyboard;
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(ModuleOf(handler), module_);

    host.recording = false;
    testing_support::RunFramesInKeyboardStorm(handler, [&] { Frame(); });
    host.recording = true;

    // Each key of the chord reads as released: with the other one pressed
    // alone, the edited file is still not read. A re-read switches the module
    // off for good, so the first one found ends the test.
    WriteConfiguration(kRifleListedButDisabled);
    ASSERT_TRUE(CallsAnyNative(Frame())) << "re-read after the storm released every key";
    PressAndHold(kKeyEnd);
    ASSERT_TRUE(CallsAnyNative(Frame())) << "re-read with End pressed: keypad 7 reads as held";
    Release(kKeyEnd);
    PressAndHold(kKeyNumpad7);
    ASSERT_TRUE(CallsAnyNative(Frame())) << "re-read with keypad 7 pressed: End reads as held";
    PressAndHold(kKeyEnd);
    EXPECT_FALSE(CallsAnyNative(Frame())) << "not re-read with the chord held after the storm";
}

}  // namespace

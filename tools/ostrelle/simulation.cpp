/*
 * Replays a scenario through the module's entry point and script loop against the simulated host,
 * and records one FrameRecord per frame. RunScenario copies the configuration file into a
 * temporary folder, resets the host, module state and key table through FreshModule, and attaches
 * the module inside that folder. Each step that is not a frame goes through StepApplier, which
 * changes the game, sends a key or rewrites the file, and returns a description. Those
 * descriptions pile up until the next frame, which RunOneFrame runs while capturing standard
 * error. A global tick counter replaces the system clock for the whole run.
 */
#include "simulation.h"

#include <iostream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "host/keyboard.h"
#include "host/script_main.h"
#include "sim/host.h"
#include "sim/script_runner.h"
#include "state/mod_state.h"
#include "workspace.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

constexpr char kIniName[] = "Ostrelle.ini";
constexpr std::uint64_t kFrameMilliseconds = 16;

// Key messages are stamped with this clock, which moves one millisecond per
// message and one frame's worth per frame, so that a run never depends on
// the machine's timing.
std::uint64_t simulatedTicks = 0;

std::uint64_t SimulatedTicks() {
    return simulatedTicks;
}

// What the module writes to standard error while a frame runs.
class ErrorCapture {
  public:
    // The constructor swaps std::cerr's buffer for the string stream's and keeps the old one,
    // which the destructor puts back. Copying is deleted so that the buffer is restored exactly
    // once.
    ErrorCapture() : previous_(std::cerr.rdbuf(captured_.rdbuf())) {}
    ~ErrorCapture() { std::cerr.rdbuf(previous_); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    std::string Text() const { return captured_.str(); }

  private:
    // This member is declared before previous_, so it is already constructed when previous_'s
    // initializer hands its buffer to std::cerr.
    std::ostringstream captured_;
    std::streambuf* previous_;
};

void WriteFile(const fs::path& path, const WriteIni& write) {
    // The three bytes are the UTF-8 byte order mark. Every line, the last one included, gets the
    // chosen line end.
    std::string bytes = write.byteOrderMark ? "\xEF\xBB\xBF" : "";
    for (const std::string& line : write.lines) {
        bytes += line + (write.crlf ? "\r\n" : "\n");
    }
    WriteBytes(path, bytes);
}

std::string OnOff(bool on) {
    return on ? "on" : "off";
}

std::string LineCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " line" : " lines");
}

// A fresh host, module state and key table on the simulated clock; the
// system clock comes back when the run ends, however it ends.
class FreshModule {
  public:
    FreshModule() {
        sim::TheHost().Reset();
        // Every global the module keeps is reset here, so no state carries over from an earlier
        // run.
        ModState = {};
        for (KeyState& key : KeyStateTable) {
            key.downTime = 0;
            key.upTime = 0;
        }
        // The clock starts at a fixed value, so each run sees the same stamps.
        simulatedTicks = 1000;
        SetTickSource(&SimulatedTicks);
    }
    // The destructor puts the system clock back, so an exception thrown during the run still
    // restores it.
    ~FreshModule() { SetTickSource(&SystemTickCount); }
    FreshModule(const FreshModule&) = delete;
    FreshModule& operator=(const FreshModule&) = delete;
};

// Applies the steps other than frames to the game, the keyboard handler and
// the file, and says in the scenario's words what each changed.
class StepApplier {
  public:
    StepApplier(sim::Host& host, fs::path iniPath) : host_(host), iniPath_(std::move(iniPath)) {}

    std::string operator()(const HoldWeapon& hold) {
        host_.game.Hold(hold.slot, hold.weapon);
        // Slot 0 shows as right; any other slot shows as left.
        return (hold.slot == 0 ? "right " : "left ") + hold.weapon;
    }
    std::string operator()(const SetPedWeapon& set) {
        host_.game.pedWeapon = sim::Joaat(set.weapon);
        return "ped-weapon " + set.weapon;
    }
    std::string operator()(const SetSwitch& set) {
        switch (set.which) {
            case GameSwitch::Arming:
                host_.game.arming = set.on;
                break;
            case GameSwitch::Aim:
                host_.game.SetControl("INPUT_AIM", set.on);
                break;
            case GameSwitch::Attack:
                host_.game.SetControl("INPUT_ATTACK", set.on);
                break;
            case GameSwitch::Horse:
                host_.game.onHorse = set.on;
                break;
            case GameSwitch::Plain:
                host_.game.plain = set.on;
                break;
        }
        return std::string(SwitchName(set.which)) + ' ' + OnOff(set.on);
    }
    std::string operator()(const SetThreshold& set) {
        host_.game.threshold = set.value;
        return "threshold " + set.text;
    }
    std::string operator()(const SetTrait& set) {
        sim::WeaponTraits& traits = host_.game.traits[sim::Joaat(set.weapon)];
        (set.test == 'a' ? traits.testA : traits.testB) = set.on;
        return "trait " + set.weapon + ' ' + set.test + ' ' + OnOff(set.on);
    }
    std::string operator()(const KeyMessage& key) {
        // The clock moves before the key is sent, so two messages in one frame get stamps one
        // millisecond apart.
        ++simulatedTicks;
        const bool press = key.action == KeyAction::Press;
        host_.SendKey(key.keyCode, !press, key.action == KeyAction::Release);
        const char* verb = press                             ? "press "
                           : key.action == KeyAction::Repeat ? "repeat "
                                                             : "release ";
        return verb + KeyName(key.keyCode);
    }
    std::string operator()(const WriteIni& write) {
        WriteFile(iniPath_, write);
        std::string text = std::string(kIniName) + " replaced: " + LineCount(write.lines.size());
        text += write.byteOrderMark ? ", with a byte order mark" : "";
        text += write.crlf ? ", CR LF line ends" : "";
        return text;
    }
    std::string operator()(const RemoveIni&) {
        std::error_code ignored;
        // A missing file is not treated as an error: the error code is dropped, and the step still
        // reports the file as removed.
        fs::remove(iniPath_, ignored);
        return std::string(kIniName) + " removed";
    }
    // RunScenario filters out frame steps before it visits, so this overload only lets std::visit
    // compile over every alternative.
    std::string operator()(const RunFrames&) { return {}; }

  private:
    sim::Host& host_;
    fs::path iniPath_;
};

FrameRecord RunOneFrame(sim::ScriptRunner& runner, int number, std::vector<std::string> changes) {
    sim::Host& host = sim::TheHost();
    FrameRecord frame;
    frame.number = number;
    frame.changes = std::move(changes);
    frame.startLoad = number == 1;
    // The chord state and the armed flag are read before the frame runs, so they show what the
    // module found on entry.
    frame.reload = IsReloadChordHeld();
    frame.armedBefore = ModState.cockPending;
    host.events.clear();
    {
        // The inner block ends the capture before the module state is read, and std::cerr comes
        // back even if RunFrame throws.
        ErrorCapture capture;
        runner.RunFrame();
        frame.messages = capture.Text();
    }
    frame.injected = host.Injections();
    frame.armedAfter = ModState.cockPending;
    frame.enabled = ModState.enabled;
    frame.weaponNames = ModState.weaponNames;
    // The clock advances after each frame, so key messages sent before the next frame are stamped
    // later than this one.
    simulatedTicks += kFrameMilliseconds;
    return frame;
}

void CopyConfiguration(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error) {
        throw std::runtime_error("cannot copy " + from.string() + ": " + error.message());
    }
}

}  // namespace

SimResult RunScenario(const Scenario& scenario, const fs::path& iniFile) {
    // The temporary folder is declared first, so it outlives the inner block, and the file is
    // still present when the module detaches.
    TemporaryFolder folder;
    const fs::path iniPath = folder.path() / kIniName;
    CopyConfiguration(iniFile, iniPath);

    FreshModule fresh;
    sim::Host& host = sim::TheHost();
    SimResult result;
    {
        // Attach, every frame and detach all run with the temporary folder as the working folder.
        WorkingFolder inFolder(folder.path());
        ModuleEntry(nullptr, kProcessAttach);
        sim::ScriptRunner runner(host);
        StepApplier apply(host, iniPath);
        std::vector<std::string> changes;
        // Descriptions pile up until a frame step. The first frame of that step takes all of them,
        // and each later frame starts empty because the list is cleared after the move.
        for (const Step& step : scenario.steps) {
            const auto* frames = std::get_if<RunFrames>(&step.action);
            if (frames == nullptr) {
                changes.push_back(std::visit(apply, step.action));
                continue;
            }
            for (int i = 0; i < frames->count; ++i) {
                // Frame numbers run from 1 across all steps, so only frame 1 has startLoad set.
                const int number = static_cast<int>(result.frames.size()) + 1;
                result.frames.push_back(RunOneFrame(runner, number, std::move(changes)));
                changes.clear();
            }
            // The label goes on the first frame of the step. For example, 3 frames added after 5
            // earlier ones make the size 8, and the index is 8 - 3 = 5, which is the sixth frame.
            result.frames[result.frames.size() - static_cast<std::size_t>(frames->count)].label =
                frames->label;
        }
        runner.Stop();
        ModuleEntry(nullptr, kProcessDetach);
    }
    return result;
}

}  // namespace ostrelle::tool

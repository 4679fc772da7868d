/*
 * Replays a parsed scenario against the module. RunScenario puts the configuration file in memory
 * and lets FreshModule swap in a blank module state, key table, file system, error output and
 * clock. It then attaches the module and walks the steps. Each non-frame step goes through
 * StepApplier, which changes the simulated game, keyboard or file and returns a line for the
 * trace. Those lines gather until the next frame step, whose frames RunOneFrame runs through the
 * script runner and records. The simulated clock is shared by StepApplier, RunOneFrame and the
 * tick source the module reads.
 */
#include "ostrelle/sim/simulation.h"

#include <array>
#include <utility>

#include "config/configuration.h"
#include "config/ini_document.h"
#include "host/keyboard.h"
#include "host/script_main.h"
#include "platform/memory_error_output.h"
#include "platform/memory_file_system.h"
#include "sim/host.h"
#include "sim/script_runner.h"
#include "state/mod_state.h"

namespace ostrelle::tool {
namespace {

// Added to the simulated clock after each frame.
constexpr std::uint64_t kFrameMilliseconds = 16;

// Key messages are stamped with this clock, which moves one millisecond per
// message and one frame's worth per frame, so that a run never depends on
// the machine's timing.
std::uint64_t simulatedTicks = 0;

// Handed to ReplaceTickSource so that the module reads simulatedTicks as its clock.
std::uint64_t SimulatedTicks() {
    return simulatedTicks;
}

// Every line gets an end, the last one included: lines a and b with crlf give a\r\nb\r\n. With no
// lines the file is empty, or holds just the mark.
std::string IniBytes(const WriteIni& write) {
    std::string bytes = write.byteOrderMark ? std::string(kByteOrderMark) : "";
    for (const std::string& line : write.lines) {
        bytes += line + (write.crlf ? "\r\n" : "\n");
    }
    return bytes;
}

std::string OnOff(bool on) {
    return on ? "on" : "off";
}

// Only a count of exactly 1 takes the singular: 0 lines, 1 line, 2 lines.
std::string LineCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " line" : " lines");
}

// The run owns the module as the game would: a fresh host, module state and
// key table, the simulated clock, and files in memory. What it found comes
// back when the run ends, however it ends.
class FreshModule {
  public:
    // Members are set in declaration order, which the initializer list follows. Each Replace call
    // returns what it replaced, so the destructor can put it back. The key times are zeroed while
    // their old values are saved.
    FreshModule(FileSystem& files, ErrorOutput& errors)
        : savedState_(std::exchange(ModState, {})),
          savedFiles_(ReplaceModuleFileSystem(&files)),
          savedErrors_(ReplaceModuleErrorOutput(&errors)),
          savedTicks_(ReplaceTickSource(&SimulatedTicks)) {
        for (std::size_t key = 0; key < KeyStateTable.size(); ++key) {
            savedKeys_[key] = {KeyStateTable[key].downTime.exchange(0),
                               KeyStateTable[key].upTime.exchange(0)};
        }
        sim::TheHost().Reset();
        // The clock starts at 1000 on every run, not at 0.
        simulatedTicks = 1000;
    }
    // Restores in the reverse order of the constructor, and as a destructor it runs however
    // RunScenario is left, including by an exception.
    ~FreshModule() {
        for (std::size_t key = 0; key < KeyStateTable.size(); ++key) {
            KeyStateTable[key].downTime = savedKeys_[key].first;
            KeyStateTable[key].upTime = savedKeys_[key].second;
        }
        ReplaceTickSource(savedTicks_);
        ReplaceModuleErrorOutput(savedErrors_);
        ReplaceModuleFileSystem(savedFiles_);
        ModState = std::move(savedState_);
    }
    // Not copyable, because each copy would restore the saved state on its own.
    FreshModule(const FreshModule&) = delete;
    FreshModule& operator=(const FreshModule&) = delete;

  private:
    ModStateData savedState_;
    FileSystem* savedFiles_;
    ErrorOutput* savedErrors_;
    TickSource savedTicks_;
    std::array<std::pair<std::uint64_t, std::uint64_t>, 256> savedKeys_{};
};

// Applies the steps other than frames to the game, the keyboard handler and
// the file, and says in the scenario's words what each changed.
class StepApplier {
  public:
    StepApplier(sim::Host& host, MemoryFileSystem& files) : host_(host), files_(files) {}

    // Each operator applies one step and returns the text the trace shows for it.
    std::string operator()(const HoldWeapon& hold) {
        host_.game.Hold(hold.slot, hold.weapon);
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
        // operator[] adds a default entry for a weapon not seen before, then only the chosen test
        // is set.
        sim::WeaponTraits& traits = host_.game.traits[sim::Joaat(set.weapon)];
        (set.test == 'a' ? traits.testA : traits.testB) = set.on;
        return "trait " + set.weapon + ' ' + set.test + ' ' + OnOff(set.on);
    }
    std::string operator()(const KeyMessage& key) {
        // The clock moves one millisecond per message before the send, so messages between the
        // same two frames get distinct times.
        ++simulatedTicks;
        const bool press = key.action == KeyAction::Press;
        // The second argument is false only for a press, and the third is true only for a release.
        host_.SendKey(key.keyCode, !press, key.action == KeyAction::Release);
        const char* verb = press                             ? "press "
                           : key.action == KeyAction::Repeat ? "repeat "
                                                             : "release ";
        return verb + KeyName(key.keyCode);
    }
    std::string operator()(const WriteIni& write) {
        files_.Put(kConfigurationFile, IniBytes(write));
        std::string text =
            std::string(kConfigurationFile) + " replaced: " + LineCount(write.lines.size());
        text += write.byteOrderMark ? ", with a byte order mark" : "";
        text += write.crlf ? ", CR LF line ends" : "";
        return text;
    }
    std::string operator()(const RemoveIni&) {
        files_.Remove(kConfigurationFile);
        return std::string(kConfigurationFile) + " removed";
    }
    // RunScenario handles frame steps itself and never visits this, but std::visit still needs an
    // overload for every alternative.
    std::string operator()(const RunFrames&) { return {}; }

  private:
    sim::Host& host_;
    MemoryFileSystem& files_;
};

FrameRecord RunOneFrame(sim::ScriptRunner& runner, MemoryErrorOutput& errors, int number,
                        std::vector<std::string> changes) {
    sim::Host& host = sim::TheHost();
    FrameRecord frame;
    frame.number = number;
    frame.changes = std::move(changes);
    // Only the run's first frame is marked.
    frame.startLoad = number == 1;
    // reload and armedBefore are read before the frame runs; armedAfter, enabled and weaponNames
    // are read after it.
    frame.reload = IsReloadChordHeld();
    frame.armedBefore = ModState.cockPending;
    // Events left from the frame before are dropped before this one runs.
    host.events.clear();
    runner.RunFrame();
    frame.messages = errors.Take();
    frame.injected = host.Injections();
    frame.armedAfter = ModState.cockPending;
    frame.enabled = ModState.enabled;
    frame.weaponNames = ModState.weaponNames;
    // The clock advances after the record is made, so key messages for the next frame come later.
    simulatedTicks += kFrameMilliseconds;
    return frame;
}

}  // namespace

SimResult RunScenario(const Scenario& scenario, std::string_view iniBytes) {
    MemoryFileSystem files;
    // Stored before FreshModule installs files, so the file is already there when the module
    // attaches.
    files.Put(kConfigurationFile, std::string(iniBytes));
    MemoryErrorOutput errors;
    FreshModule fresh(files, errors);
    sim::Host& host = sim::TheHost();
    SimResult result;
    {
        // Attach comes before the runner is made and Stop comes before detach. runner and apply
        // end at the closing brace, before fresh restores the module.
        ModuleEntry(nullptr, kProcessAttach);
        sim::ScriptRunner runner(host);
        StepApplier apply(host, files);
        std::vector<std::string> changes;
        for (const Step& step : scenario.steps) {
            const auto* frames = std::get_if<RunFrames>(&step.action);
            if (frames == nullptr) {
                // Trace lines wait in changes until the next frame, and any left after the last
                // frame step appear in no record.
                changes.push_back(std::visit(apply, step.action));
                continue;
            }
            for (int i = 0; i < frames->count; ++i) {
                // Frame numbers start at 1 and run on across frame steps.
                const int number = static_cast<int>(result.frames.size()) + 1;
                // Only the first frame of a group gets the changes; clear leaves the moved-from
                // vector empty for the frames after it.
                result.frames.push_back(RunOneFrame(runner, errors, number, std::move(changes)));
                changes.clear();
            }
            // The label goes on the group's first frame: with two frames already run, frame 3 "x"
            // adds frames 3 to 5 and labels index 2, which is frame 3. ParseFrame keeps count at
            // least 1, so the index is in range.
            result.frames[result.frames.size() - static_cast<std::size_t>(frames->count)].label =
                frames->label;
        }
        runner.Stop();
        ModuleEntry(nullptr, kProcessDetach);
    }
    return result;
}

}  // namespace ostrelle::tool

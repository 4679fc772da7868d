// The script runs in a fiber, as a host runs its scripts: RunFrame switches
// into it and scriptWait switches back. Stopping deletes the fiber at its
// yield without unwinding it, which is what a host does at unload.
#include <windows.h>
#undef Yield  // winbase.h defines Yield() as an empty macro

#include <stdexcept>
#include <utility>

#include "sim/script_runner_impl.h"

namespace sim {
namespace {

class FiberScript final : public ScriptRunner::Impl {
  public:
    bool Started() const override { return script_ != nullptr; }
    bool Ended() const override { return ended_; }

    void Start(ostrelle::ScriptEntry entry) override {
        entry_ = entry;
        if (IsThreadAFiber()) {
            driver_ = GetCurrentFiber();
        } else {
            driver_ = ConvertThreadToFiber(nullptr);
            convertedThread_ = true;
        }
        script_ = CreateFiber(0, &FiberMain, this);
        if (script_ == nullptr) {
            throw std::runtime_error("CreateFiber failed");
        }
        Resume();
    }

    void Resume() override { SwitchToFiber(script_); }

    void Yield() override { SwitchToFiber(driver_); }

    void Stop() override {
        if (script_ != nullptr) {
            DeleteFiber(script_);
            script_ = nullptr;
            if (convertedThread_) {
                ConvertFiberToThread();
                convertedThread_ = false;
            }
        }
        ended_ = true;
    }

    std::exception_ptr TakeFailure() override { return std::exchange(failure_, nullptr); }

  private:
    static void WINAPI FiberMain(void* parameter) {
        auto* self = static_cast<FiberScript*>(parameter);
        try {
            self->entry_();
        } catch (...) {
            self->failure_ = std::current_exception();
        }
        self->ended_ = true;
        SwitchToFiber(self->driver_);
    }

    void* driver_ = nullptr;
    void* script_ = nullptr;
    bool convertedThread_ = false;
    bool ended_ = false;
    ostrelle::ScriptEntry entry_ = nullptr;
    std::exception_ptr failure_;
};

}  // namespace

std::unique_ptr<ScriptRunner::Impl> NewScriptImpl() {
    return std::make_unique<FiberScript>();
}

}  // namespace sim

// What the script runners share, however the script runs
// (script_runner_impl.h).
#include "sim/script_runner.h"

#include <stdexcept>

#include "sim/script_runner_impl.h"

namespace sim {

// Registering as the host's context lets scriptWait, inside the script, reach this runner's Yield;
// NewScriptImpl picks the platform's way of running it.
ScriptRunner::ScriptRunner(Host& host) : host_(host), impl_(NewScriptImpl()) {
    host_.context = this;
}

// Stopping first ends a script parked at its yield; then clearing the context leaves the host no
// pointer to a destroyed runner.
ScriptRunner::~ScriptRunner() {
    Stop();
    host_.context = nullptr;
}

void ScriptRunner::RunFrame() {
    if (impl_->Ended()) {
        throw std::logic_error("the script has ended");
    }
    if (impl_->Started()) {
        impl_->Resume();
    } else {
        // The entry is read on the first frame, so the module must register its script before
        // then.
        const ostrelle::ScriptEntry entry = host_.script;
        if (entry == nullptr) {
            throw std::logic_error("no script is registered");
        }
        impl_->Start(entry);
    }
    // Taking the failure after each frame rethrows an escaped exception once, in the frame it
    // happened.
    if (std::exception_ptr failure = impl_->TakeFailure()) {
        std::rethrow_exception(failure);
    }
}

void ScriptRunner::Yield() {
    impl_->Yield();
}

void ScriptRunner::Stop() {
    impl_->Stop();
}

}  // namespace sim

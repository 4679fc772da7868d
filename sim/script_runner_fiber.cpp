// The script runs in a fiber, as a host runs its scripts: RunFrame switches
// into it and scriptWait switches back. Stopping deletes the fiber at its
// yield without unwinding it, which is what a host does at unload.
#include <windows.h>
#undef Yield  // winbase.h defines Yield() as an empty macro

#include <stdexcept>
#include <utility>

#include "sim/script_runner.h"

namespace sim {

struct ScriptRunner::Impl {
    void* driver = nullptr;
    void* script = nullptr;
    bool convertedThread = false;
    bool ended = false;
    ostrelle::ScriptEntry entry = nullptr;
    std::exception_ptr failure;

    static void WINAPI FiberMain(void* parameter) {
        auto* impl = static_cast<Impl*>(parameter);
        try {
            impl->entry();
        } catch (...) {
            impl->failure = std::current_exception();
        }
        impl->ended = true;
        SwitchToFiber(impl->driver);
    }
};

ScriptRunner::ScriptRunner(Host& host) : host_(host), impl_(std::make_unique<Impl>()) {
    host_.context = this;
}

ScriptRunner::~ScriptRunner() {
    Stop();
    host_.context = nullptr;
}

void ScriptRunner::RunFrame() {
    if (impl_->ended) {
        throw std::logic_error("the script has ended");
    }
    if (impl_->script == nullptr) {
        impl_->entry = host_.script;
        if (impl_->entry == nullptr) {
            throw std::logic_error("no script is registered");
        }
        if (IsThreadAFiber()) {
            impl_->driver = GetCurrentFiber();
        } else {
            impl_->driver = ConvertThreadToFiber(nullptr);
            impl_->convertedThread = true;
        }
        impl_->script = CreateFiber(0, &Impl::FiberMain, impl_.get());
        if (impl_->script == nullptr) {
            throw std::runtime_error("CreateFiber failed");
        }
    }
    SwitchToFiber(impl_->script);
    if (impl_->failure) {
        std::rethrow_exception(std::exchange(impl_->failure, nullptr));
    }
}

void ScriptRunner::Yield() {
    SwitchToFiber(impl_->driver);
}

void ScriptRunner::Stop() {
    if (impl_->script != nullptr) {
        DeleteFiber(impl_->script);
        impl_->script = nullptr;
        if (impl_->convertedThread) {
            ConvertFiberToThread();
            impl_->convertedThread = false;
        }
    }
    impl_->ended = true;
}

}  // namespace sim

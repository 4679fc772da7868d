// The script runs on a thread of its own; the driver and the script hand
// control back and forth, so exactly one of them runs at any time.
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "sim/script_runner.h"

namespace sim {
namespace {

// Thrown out of scriptWait to unwind a stopped script; the loop catches nothing.
struct ScriptStopped {};

enum class Turn { NotStarted, Script, Driver, Stopping, Ended };

}  // namespace

struct ScriptRunner::Impl {
    std::mutex mutex;
    std::condition_variable changed;
    Turn turn = Turn::NotStarted;
    std::exception_ptr failure;
    std::thread thread;
};

ScriptRunner::ScriptRunner(Host& host) : host_(host), impl_(std::make_unique<Impl>()) {
    host_.context = this;
}

ScriptRunner::~ScriptRunner() {
    Stop();
    host_.context = nullptr;
}

void ScriptRunner::RunFrame() {
    std::unique_lock lock(impl_->mutex);
    if (impl_->turn == Turn::Ended) {
        throw std::logic_error("the script has ended");
    }
    if (impl_->turn == Turn::NotStarted) {
        ostrelle::ScriptEntry entry = host_.script;
        if (entry == nullptr) {
            throw std::logic_error("no script is registered");
        }
        impl_->turn = Turn::Script;
        impl_->thread = std::thread([this, entry] {
            try {
                entry();
            } catch (const ScriptStopped&) {
            } catch (...) {
                std::lock_guard guard(impl_->mutex);
                impl_->failure = std::current_exception();
            }
            std::lock_guard guard(impl_->mutex);
            impl_->turn = Turn::Ended;
            impl_->changed.notify_all();
        });
    } else {
        impl_->turn = Turn::Script;
        impl_->changed.notify_all();
    }
    impl_->changed.wait(lock, [this] { return impl_->turn != Turn::Script; });
    if (impl_->failure) {
        std::rethrow_exception(std::exchange(impl_->failure, nullptr));
    }
}

void ScriptRunner::Yield() {
    std::unique_lock lock(impl_->mutex);
    impl_->turn = Turn::Driver;
    impl_->changed.notify_all();
    impl_->changed.wait(
        lock, [this] { return impl_->turn == Turn::Script || impl_->turn == Turn::Stopping; });
    if (impl_->turn == Turn::Stopping) {
        throw ScriptStopped{};
    }
}

void ScriptRunner::Stop() {
    {
        std::lock_guard guard(impl_->mutex);
        if (!impl_->thread.joinable()) {
            impl_->turn = Turn::Ended;
            return;
        }
        if (impl_->turn == Turn::Driver) {
            impl_->turn = Turn::Stopping;
            impl_->changed.notify_all();
        }
    }
    impl_->thread.join();
}

}  // namespace sim

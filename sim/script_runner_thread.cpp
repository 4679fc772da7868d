// The script runs on a thread of its own; the driver and the script hand
// control back and forth, so exactly one of them runs at any time.
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "sim/script_runner_impl.h"

namespace sim {
namespace {

// Thrown out of scriptWait to unwind a stopped script; the loop catches nothing.
struct ScriptStopped {};

enum class Turn { NotStarted, Script, Driver, Stopping, Ended };

class ThreadScript final : public ScriptRunner::Impl {
  public:
    bool Started() const override {
        std::lock_guard guard(mutex_);
        return turn_ != Turn::NotStarted;
    }

    bool Ended() const override {
        std::lock_guard guard(mutex_);
        return turn_ == Turn::Ended;
    }

    void Start(ostrelle::ScriptEntry entry) override {
        std::unique_lock lock(mutex_);
        turn_ = Turn::Script;
        thread_ = std::thread([this, entry] { Run(entry); });
        WaitForTheDriversTurn(lock);
    }

    void Resume() override {
        std::unique_lock lock(mutex_);
        turn_ = Turn::Script;
        changed_.notify_all();
        WaitForTheDriversTurn(lock);
    }

    void Yield() override {
        std::unique_lock lock(mutex_);
        turn_ = Turn::Driver;
        changed_.notify_all();
        changed_.wait(lock, [this] { return turn_ == Turn::Script || turn_ == Turn::Stopping; });
        if (turn_ == Turn::Stopping) {
            throw ScriptStopped{};
        }
    }

    void Stop() override {
        {
            std::lock_guard guard(mutex_);
            if (!thread_.joinable()) {
                turn_ = Turn::Ended;
                return;
            }
            if (turn_ == Turn::Driver) {
                turn_ = Turn::Stopping;
                changed_.notify_all();
            }
        }
        thread_.join();
    }

    std::exception_ptr TakeFailure() override {
        std::lock_guard guard(mutex_);
        return std::exchange(failure_, nullptr);
    }

  private:
    // The script's thread.
    void Run(ostrelle::ScriptEntry entry) {
        try {
            entry();
        } catch (const ScriptStopped&) {
        } catch (...) {
            std::lock_guard guard(mutex_);
            failure_ = std::current_exception();
        }
        std::lock_guard guard(mutex_);
        turn_ = Turn::Ended;
        changed_.notify_all();
    }

    // Until the script yields or ends.
    void WaitForTheDriversTurn(std::unique_lock<std::mutex>& lock) {
        changed_.wait(lock, [this] { return turn_ != Turn::Script; });
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Turn turn_ = Turn::NotStarted;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<ScriptRunner::Impl> NewScriptImpl() {
    return std::make_unique<ThreadScript>();
}

}  // namespace sim

// Runs the script that the module registered, one frame at a time, the way
// the host resumes it: each RunFrame lets the script go on until its next
// scriptWait.
#pragma once

#include <exception>
#include <memory>

#include "sim/host.h"

namespace sim {

class ScriptRunner final : public ScriptContext {
  public:
    explicit ScriptRunner(Host& host);
    ~ScriptRunner() override;
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Starts the registered script on the first call; rethrows anything the
    // script let escape. Throws std::logic_error when no script is registered
    // or the script has ended.
    void RunFrame();

    // Ends the script at its current yield; the runner cannot run it again.
    void Stop();

    // Called by the host's scriptWait from inside the script.
    void Yield() override;

    // How the script runs on this platform (script_runner_impl.h).
    struct Impl;

  private:
    Host& host_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim

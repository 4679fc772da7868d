// How the script is started, resumed at its scriptWait and stopped: a fiber
// on Windows, as a host runs its scripts (script_runner_fiber.cpp), a thread
// of its own elsewhere (script_runner_thread.cpp). ScriptRunner
// (script_runner.cpp) keeps what both share: the host's context, the checks
// before a frame and the rethrow of what the script let escape.
#pragma once

#include <exception>
#include <memory>

#include "sim/script_runner.h"

namespace sim {

struct ScriptRunner::Impl {
    virtual ~Impl() = default;

    virtual bool Started() const = 0;
    // The script returned, or was stopped.
    virtual bool Ended() const = 0;

    // Each runs the script until its next scriptWait, or its end.
    virtual void Start(ostrelle::ScriptEntry entry) = 0;
    virtual void Resume() = 0;

    // Called from inside the script: hands control back to RunFrame.
    virtual void Yield() = 0;
    virtual void Stop() = 0;

    // What the script let escape, once; nothing when it let nothing escape.
    virtual std::exception_ptr TakeFailure() = 0;
};

// The way this platform runs the script.
std::unique_ptr<ScriptRunner::Impl> NewScriptImpl();

}  // namespace sim

#include "ostrelle/setup_window/background_win32.h"

#include <memory>
#include <utility>

#include "ostrelle/setup_window/window_api_win32.h"

namespace ostrelle::tool::setup_window {
namespace {

struct Job {
    HWND window;
    Work work;
};

DWORD WINAPI RunJob(void* started) {
    const std::unique_ptr<Job> job(static_cast<Job*>(started));
    auto finish = std::make_unique<Finish>();
    try {
        *finish = job->work();
    } catch (...) {
        // The work catches what it can say; what is left is memory running
        // out, and the window then keeps what it showed.
        *finish = [] {};
    }
    if (Api().PostMessageW(job->window, kJobDone, 0, reinterpret_cast<LPARAM>(finish.get()))) {
        finish.release();
    }
    return 0;
}

}  // namespace

bool StartWork(HWND window, Work work) {
    auto job = std::make_unique<Job>(Job{window, std::move(work)});
    const HANDLE thread = CreateThread(nullptr, 0, RunJob, job.get(), 0, nullptr);
    if (thread == nullptr) {
        return false;
    }
    job.release();
    CloseHandle(thread);
    return true;
}

void RunFinished(LPARAM message) {
    const std::unique_ptr<Finish> finish(reinterpret_cast<Finish*>(message));
    if (finish && *finish) {
        (*finish)();
    }
}

}  // namespace ostrelle::tool::setup_window

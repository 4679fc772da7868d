// A named mutex held for as long as the object lives: test programs that run
// side by side in one wine prefix take turns with what they share, such as
// Steam's registry value or the screen's keyboard focus.
#pragma once

#include <windows.h>

namespace tool_testing {

class HeldMutex {
  public:
    explicit HeldMutex(const wchar_t* name) : mutex_(CreateMutexW(nullptr, FALSE, name)) {
        if (mutex_ != nullptr) {
            // A holder that was killed leaves the mutex abandoned, and so ours.
            const DWORD waited = WaitForSingleObject(mutex_, INFINITE);
            held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
        }
    }
    ~HeldMutex() {
        if (mutex_ != nullptr) {
            if (held_) {
                ReleaseMutex(mutex_);
            }
            CloseHandle(mutex_);
        }
    }
    HeldMutex(const HeldMutex&) = delete;
    HeldMutex& operator=(const HeldMutex&) = delete;

    // False when the mutex could not be made or waited for.
    bool Held() const { return held_; }

  private:
    HANDLE mutex_;
    bool held_ = false;
};

}  // namespace tool_testing

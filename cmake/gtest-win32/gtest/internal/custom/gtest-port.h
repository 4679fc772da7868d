// googletest's customisation header for mingw-w64's win32 thread model, which
// has no std::mutex or std::condition_variable. googletest needs them only for
// its Notification, which its own thread helpers use and our tests never
// reach; this one waits by spinning on an atomic flag instead. Mutexes and
// thread-local storage stay googletest's own Win32 ones.
#pragma once

#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
  public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { notified_.store(true, std::memory_order_release); }

    void WaitForNotification() {
        while (!notified_.load(std::memory_order_acquire)) {
        }
    }

  private:
    std::atomic<bool> notified_{false};
};

}  // namespace testing::internal

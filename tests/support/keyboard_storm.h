// Keyboard messages from a thread of their own while the script's frames run,
// as a host may send them: presses, auto-repeats and releases of End, keypad
// 7, an ordinary key and a code out of range, without pause.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "host/host_api.h"

namespace testing_support {

// Runs frames until at least 2,000 have run and 10,000 messages were sent;
// the storm then releases every key it pressed and ends before this returns.
inline void RunFramesInKeyboardStorm(ostrelle::KeyboardHandler handler,
                                     const std::function<void()>& runFrame) {
    constexpr std::uint32_t kKeys[] = {35, 103, 65, 300};  // End, keypad 7, A, none
    std::atomic<bool> stop{false};
    std::atomic<long> messages{0};
    std::thread storm([&] {
        for (std::uint32_t i = 0; !stop.load(); ++i) {
            const std::uint32_t key = kKeys[i % 4];
            handler(key, 1, 0, 0, 0, (i / 4) % 3 == 1, (i / 4) % 3 == 2);
            messages.fetch_add(1);
        }
        for (const std::uint32_t key : kKeys) {
            handler(key, 1, 0, 0, 0, 1, 1);
        }
    });
    for (int frames = 0; frames < 2000 || messages.load() < 10000; ++frames) {
        runFrame();
    }
    stop = true;
    storm.join();
}

}  // namespace testing_support

#pragma once
// Racing two threads through the same calls, as notices on two global queues' threads do.

#include <atomic>
#include <functional>
#include <thread>

namespace tonaro::test {

/** Runs `round(thread, i)` for i in [0, rounds) on this thread (0) and on a second one (1),
    both starting together. */
inline void runOnTwoThreadsAtOnce(int rounds, const std::function<void(int thread, int round)>& round) {
    std::atomic<bool> go{false};
    auto run = [&](int thread) {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < rounds; ++i)
            round(thread, i);
    };
    std::thread second(run, 1);
    go.store(true);
    run(0);
    second.join();
}

} // namespace tonaro::test

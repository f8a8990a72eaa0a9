#pragma once
// Threads with a name and a requested scheduling priority.

#include <functional>
#include <string>
#include <thread>

namespace platform {

struct Thread {
    /** Starts a thread named `name` (at most 15 bytes are kept) running `fn`. */
    static std::thread start(const std::string& name, std::function<void()> fn);
    /** Names the calling thread. */
    static void setCurrentName(const std::string& name);
    static void sleepFor(double seconds);
    static void yield();
    static std::thread::id mainThreadId();
};

/** Raises or lowers the calling thread's priority; `fraction` 0..1 of the real-time
    range. Uses SCHED_FIFO where allowed, else a negative nice value, else leaves it.
    Never fails; answers whether a real-time policy was set. */
bool setCurrentThreadPriority(double fraction);

} // namespace platform

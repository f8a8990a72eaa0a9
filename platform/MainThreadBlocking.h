#pragma once

namespace platform {

/** Debug builds: marks a scope in which the main thread blocks (sleeps on a semaphore,
    waits for a queue, a lock or a frame). The main thread must never block on work that may
    wait for it: a thread whose synchronous task for the main queue has waited
    kReportAfterSeconds is reported, naming what the main thread is blocked in. Off the main
    thread, and in release builds, nothing. */
class MainThreadBlocking final {
public:
    static constexpr double kReportAfterSeconds = 2.0;

    /** `what` names the wait in the report; a literal or a string that outlives the scope. Inside
        another scope the outer name stays. */
    explicit MainThreadBlocking(const char* what);
    ~MainThreadBlocking();
    MainThreadBlocking(const MainThreadBlocking&) = delete;
    MainThreadBlocking& operator=(const MainThreadBlocking&) = delete;

    /** What the main thread is blocked in now; nullptr when it is not blocked (or in release builds). */
    static const char* current();
    /** Called by a thread whose wait for the main queue has lasted `seconds`: writes the
        report to standard error and counts it. */
    static void reportLongWaitForMain(double seconds);
    /** Reports made since start (tests). */
    static int reportCount();

private:
    const char* outer_ = nullptr;
    bool onMain_ = false;
};

} // namespace platform

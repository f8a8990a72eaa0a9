/*
 * Publishes the name of the main thread's current wait in one atomic pointer, so that another
 * thread stuck waiting for the main queue can print it. The outermost scope sets the name, and
 * each scope puts back what it found.
 */
#include "platform/MainThreadBlocking.h"

#include <atomic>
#include <cstdio>

#include <pthread.h>

#include "platform/Dispatch.h"

namespace platform {

namespace {

std::atomic<const char*> gMainBlockedIn{nullptr}; // written by the main thread only
std::atomic<int> gReports{0};

} // namespace

MainThreadBlocking::MainThreadBlocking(const char* what) {
#ifndef NDEBUG
    onMain_ = isMainThread();
    // An enclosing scope names the wait better than the lock it ends in.
    if (onMain_) {
        outer_ = gMainBlockedIn.load();
        if (!outer_) gMainBlockedIn.store(what);
    }
#else
    (void)what;
#endif
}

MainThreadBlocking::~MainThreadBlocking() {
    // For a scope "b" inside "a", the inner one stores "a" again and the outer one stores null.
    if (onMain_) gMainBlockedIn.store(outer_);
}

const char* MainThreadBlocking::current() {
    return gMainBlockedIn.load();
}

void MainThreadBlocking::reportLongWaitForMain(double seconds) {
    char name[32] = "?";
    pthread_getname_np(pthread_self(), name, sizeof name);
    // Loaded once: the main thread may leave its scope between the test and the print, and a
    // second load could then give null.
    const char* blockedIn = current();
    if (blockedIn)
        std::fprintf(stderr,
                     "thread %s has waited %.1f s for the main thread, which is blocked in %s: the main "
                     "thread must not wait for work that waits for it\n",
                     name, seconds, blockedIn);
    else
        std::fprintf(stderr, "thread %s has waited %.1f s for the main thread, which is busy\n", name,
                     seconds);
    gReports.fetch_add(1);
}

int MainThreadBlocking::reportCount() {
    return gReports.load();
}

} // namespace platform

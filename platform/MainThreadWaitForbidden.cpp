/*
 * Keeps the name of the innermost holder for each thread, and check() aborts when one is set off
 * the main thread. Scopes restore the outer name, so they must end in reverse order on the thread
 * that began them.
 */
#include "platform/MainThreadWaitForbidden.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Dispatch.h"

namespace platform {

namespace {

thread_local const char* tMainWaitForbiddenBy = nullptr;

} // namespace

MainThreadWaitForbidden::MainThreadWaitForbidden(const char* holder) : outer_(tMainWaitForbiddenBy) {
    tMainWaitForbiddenBy = holder;
}

MainThreadWaitForbidden::~MainThreadWaitForbidden() {
    tMainWaitForbiddenBy = outer_;
}

void MainThreadWaitForbidden::check() {
#ifndef NDEBUG
    if (!tMainWaitForbiddenBy || isMainThread()) return;
    std::fprintf(stderr, "a thread in %s waits for the main thread, which may be waiting for it\n",
                 tMainWaitForbiddenBy);
    std::abort();
#endif
}

} // namespace platform

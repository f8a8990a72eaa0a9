#pragma once
// One manual clock for the test program and the library's own copy of the platform layer.

#include <dlfcn.h>

#include "platform/HostTime.h"

namespace guitest {

/** Installs a manual clock (starting at 1 s) for its lifetime; the framework clock reads it. */
class LibraryClock {
public:
    LibraryClock() { install(&clock_); }
    ~LibraryClock() { install(nullptr); }
    LibraryClock(const LibraryClock&) = delete;
    LibraryClock& operator=(const LibraryClock&) = delete;

    void advanceMillis(double ms) { clock_.advanceNanos(uint64_t(ms * 1e6)); }
    void advanceSeconds(double s) { clock_.advanceNanos(uint64_t(s * 1e9)); }

private:
    static void install(platform::Clock* clock) {
        platform::setClockForTesting(clock);
        void* library = dlopen("libquarvilib.so", RTLD_NOW | RTLD_NOLOAD);
        if (!library) return;
        using Setter = void(platform::Clock*);
        if (auto* set = reinterpret_cast<Setter*>(dlsym(library, "_ZN8platform18setClockForTestingEPNS_5ClockE")))
            set(clock);
        dlclose(library);
    }

    platform::ManualClock clock_;
};

} // namespace guitest

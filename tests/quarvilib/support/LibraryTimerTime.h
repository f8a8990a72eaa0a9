#pragma once
// A manual clock and the calling thread's run loop as the library's timers see them: the library
// carries its own copy of the platform layer, whose run loops and clock may differ from the
// program's.
#include <dlfcn.h>

#include <cstdint>

#include "platform/HostTime.h"
#include "platform/RunLoop.h"

namespace tonaro::testing {

/** A function of the platform layer as the library calls it. */
template <typename Function> Function* libraryCopy(const char* symbol) {
    void* library = dlopen("libquarvilib.so", RTLD_NOW | RTLD_NOLOAD);
    void* found = library == nullptr ? nullptr : dlsym(library, symbol);
    if (library != nullptr) dlclose(library);
    return reinterpret_cast<Function*>(found);
}

/** Installs one manual clock in the program's and the library's copies of the layer. */
class ManualTime {
public:
    ManualTime() { install(&clock); }
    ~ManualTime() { install(nullptr); }
    void advance(uint64_t nanos) { clock.advanceNanos(nanos); }
    platform::ManualClock clock;

private:
    static void install(platform::Clock* c) {
        platform::setClockForTesting(c);
        if (auto* set = libraryCopy<void(platform::Clock*)>("_ZN8platform18setClockForTestingEPNS_5ClockE"))
            set(c);
    }
};

/** The calling thread's loop as the library's timers see it. */
inline platform::RunLoop& timerLoop() {
    auto* current = libraryCopy<platform::RunLoop&()>("_ZN8platform7RunLoop7currentEv");
    return current != nullptr ? current() : platform::RunLoop::current();
}

} // namespace tonaro::testing

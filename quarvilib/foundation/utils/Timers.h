#pragma once
// Repeating callbacks on the run loop of the thread that starts them.

#include <cstdint>

namespace qrQuarviV12_6_0_140::Utils {

/** Called at every tick with the timer's reference constant. */
using ZTTimerCallback = void (*)(int64_t refCon);

/** Starts a timer on the calling thread's run loop: the first tick `interval` seconds from now,
    then one every interval (an interval of 0 or less ticks once). Ticks come only on this
    thread, while it runs its loop (also inside nested runs). `handle` receives the timer;
    always 0. */
int32_t StartTimer(double interval, ZTTimerCallback callback, int64_t refCon, int64_t& handle);
/** Stops and frees the timer and sets the handle to 0; a handle of 0 is left alone. Always 0.
    Called on the thread that started it. */
int32_t StopTimer(int64_t& handle);

} // namespace qrQuarviV12_6_0_140::Utils

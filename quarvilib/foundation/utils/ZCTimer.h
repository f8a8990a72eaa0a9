#pragma once
// A timer whose subclasses receive the ticks as a virtual call.

#include <cstdint>

namespace qrQuarviV12_6_0_140::Utils {

/** Stopped after construction; ticks on the thread that started it, which also stops and
    destroys it. Destruction stops it first. */
class ZCTimer {
public:
    explicit ZCTimer(double intervalSeconds) : fInterval(intervalSeconds) {}
    virtual ~ZCTimer();
    ZCTimer(const ZCTimer&) = delete;
    ZCTimer& operator=(const ZCTimer&) = delete;

    /** Starts it when stopped (the first tick one interval from now); a running timer is left
        as it is. Always 0. */
    int32_t Start();
    void Stop();
    bool IsRunning() const { return fHandle != 0; }
    /** The period of the ticks from the next Start on. */
    void SetInterval(double seconds) { fInterval = seconds; }
    double GetInterval() const { return fInterval; }

    /** One tick. */
    virtual void YourCallbackFunc() = 0;

private:
    static void Tick(int64_t timer);

    double fInterval;
    int64_t fHandle = 0;
};

} // namespace qrQuarviV12_6_0_140::Utils

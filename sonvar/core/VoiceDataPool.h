#pragma once
// The voices an instance shares among its slots.
//
// Smallest form so far: the maximum voice count and the lock; voices come with the voice
// subsystem.

#include <cstdint>

#include "brimvale/base/FLock.h"

namespace Sonvar {

class VoiceDataPool {
public:
    explicit VoiceDataPool(int32_t maxVoices) : maxVoices_(maxVoices) {}
    VoiceDataPool(const VoiceDataPool&) = delete;
    VoiceDataPool& operator=(const VoiceDataPool&) = delete;

    int32_t setMaxVoices(int32_t count) {
        maxVoices_ = count;
        return 1;
    }
    int32_t maxVoices() const { return maxVoices_; }
    /** Audio thread, at block begin. */
    void commit() {}
    /** Control side, from `collectGarbage`. */
    void update() {}
    void terminate() {}
    /** Voices playing now. */
    int32_t activeVoices() const { return 0; }

private:
    int32_t maxVoices_;
    Brimvale::Base::Thread::FLock lock_{"FLock"};
};

/** Stops voices beyond the pool's maximum, and in realtime mode enough to bring the load under
    the CPU ceiling. Smallest form: it knows its settings; without voices it stops none. */
class VoiceResourceLimiter {
public:
    explicit VoiceResourceLimiter(VoiceDataPool& pool) : pool_(pool) {}

    void setMaxCpu(double fraction);
    double maxCpu() const { return maxLoad_; }
    double floorLoad() const { return floorLoad_; }
    /** Voices stopped that were still audible. */
    int32_t limitVoices(int32_t processMode, double load);

    double hardStealMs = 10.0;

private:
    VoiceDataPool& pool_;
    double maxLoad_ = 0.9;
    double floorLoad_ = 0.9;
};

/** The per-block store of note records. Smallest form: owned by the instance, unused. */
class AllocDataPool {};

} // namespace Sonvar

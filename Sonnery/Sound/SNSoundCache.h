#pragma once

#include <atomic>
#include <cstdint>

#include "Sonnery/Sound/SNStretchParams.h"

namespace tonaro {

class SNSound;

/** A read-ahead buffer of one sound from one position on, optionally time-stretched.
    Minimal form: it keeps the owner, use and position state that the sound's cache pool
    works with; pages, filling and time stretching are not built yet (fillNextPage fills
    nothing). Lives in the pool of its sound. */
class SNSoundCache final {
public:
    /** A cache of `sound` (not owned) at home position `pos`; `params` may be null. */
    SNSoundCache(SNSound* sound, uint64_t pos, const SNStretchParams* params);
    SNSoundCache(const SNSoundCache&) = delete;
    SNSoundCache& operator=(const SNSoundCache&) = delete;

    /** Whether the settings ask for processing; false for null. */
    static bool areElastiqueParamsEnabled(const SNStretchParams* params);
    /** Whether two settings give the same output; null counts as no processing. */
    static bool areElastiqueParamPtrs(const SNStretchParams* a, const SNStretchParams* b);
    bool areElastiqueParamsEqualTo(const SNStretchParams* params) const;

    uint32_t ownerId() const { return ownerId_; }
    void setOwnerId(uint32_t id) { ownerId_ = id; }
    /** A voice reads the cache. Set by the pool, cleared on the audio thread. */
    bool inUse() const { return inUse_.load(std::memory_order_acquire); }
    void setInUse(bool v) { inUse_.store(v, std::memory_order_release); }
    bool allowFilling() const { return allowFilling_.load(std::memory_order_acquire); }
    void setAllowFilling(bool v) { allowFilling_.store(v, std::memory_order_release); }
    bool persistent() const { return persistent_; }
    void setPersistent(bool v) { persistent_ = v; }
    /** Home position (cache frames) to which the cache rewinds. */
    uint64_t position() const { return position_.load(std::memory_order_acquire); }
    void setPosition(uint64_t frame);
    /** The frame at which the next sequential read starts. */
    uint64_t lastReadFrame() const { return lastReadFrame_.load(std::memory_order_acquire); }
    const SNStretchParams& elastiqueParams() const { return elastiqueParams_; }
    /** The read page starts at the home position. */
    bool isRewind() const { return readPageStartFrame_.load(std::memory_order_acquire) == position(); }

    /** The sound goes away; the cache reads nothing more. */
    void invalidateSound();
    /** Moves the cache to its home position; false without a sound. */
    bool precache();
    void jumpToPos(uint64_t frame);
    /** Fills the next page; false when nothing was filled. */
    bool fillNextPage();
    void clear();
    void resetElastique();
    void freeUnusedMem();

private:
    void moveTo(uint64_t frame);

    std::atomic<SNSound*> sound_;
    uint32_t ownerId_ = 0;
    std::atomic<bool> inUse_{false};
    std::atomic<bool> allowFilling_{true};
    bool persistent_ = false;
    std::atomic<uint64_t> position_;
    std::atomic<uint64_t> readPageStartFrame_;
    std::atomic<uint64_t> lastReadFrame_;
    SNStretchParams elastiqueParams_;
};

} // namespace tonaro

#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Sonnery/Sound/SNStretchParams.h"
#include "platform/Sync.h"

namespace platform {
class TimeStretch;
struct TimeStretchSetup;
} // namespace platform

namespace tonaro {

class SNSound;

/** A paged read-ahead buffer of one sound from one position on, optionally
   time-stretched and pitch-shifted: a voice reads it on the render thread while
   a filler fills the following pages. Positions (position, page starts,
   lastReadFrame) are cache frames; cache frame x is sound frame x / stretch.
   Lives in the pool of its sound, which holds it by shared_ptr; players keep
   the caches they fill alive through it. Locks: readLock (reader) and writeLock
   (filler); structural changes take writeLock, then readLock. filledPageCount
   is changed by both sides atomically. */
class SNSoundCache final : public std::enable_shared_from_this<SNSoundCache> {
public:
    /** Largest output block of one time-stretch call (frames). */
    static constexpr uint32_t kMaxElastiqueFrames = 1024;

    SNSoundCache();
    /** A cache of `sound` (not owned) at home position `pos` (cache frames);
       `params` may be null, and settings in force make the time-stretch instance
       at once. */
    SNSoundCache(SNSound* sound, uint64_t pos, const SNStretchParams* params);
    ~SNSoundCache();
    SNSoundCache(const SNSoundCache&) = delete;
    SNSoundCache& operator=(const SNSoundCache&) = delete;

    // Settings.
    /** Whether the settings ask for processing; false for null. */
    static bool areElastiqueParamsEnabled(const SNStretchParams* params);
    /** Whether two settings give the same output; null counts as no processing.
     */
    static bool areElastiqueParamPtrs(const SNStretchParams* a, const SNStretchParams* b);
    static bool areElastiqueParams(const SNStretchParams& a, const SNStretchParams& b);
    bool areElastiqueParamsEqualTo(const SNStretchParams* params) const;
    /** The settings in force; written by setElastiqueParams. */
    const SNStretchParams& elastiqueParams() const { return elastiqueParams_; }
    /** Applies new settings (clamped in `params`: pitch 0.25..4, stretch 0.1..10,
       formant shift 0.25..4, order 8..512); null or settings not in force drop
       the processing. Without `force`, equal settings change nothing and filled
       pages after the read page are dropped. False when the time-stretch kit
       failed: the cache then reads plainly. Not the audio thread. */
    bool setElastiqueParams(SNStretchParams* params, bool force);
    /** Starts the time stretching afresh with the current settings. */
    void resetElastique();
    /** Drops the time stretching: default settings, the instance destroyed on a
       background queue; filling goes on plainly from the write page. */
    void invalidateElastique();

    // State.
    uint32_t ownerId() const { return ownerId_; }
    void setOwnerId(uint32_t id) { ownerId_ = id; }
    /** A voice reads the cache. Set by the pool, cleared on the audio thread. */
    bool inUse() const { return inUse_.load(std::memory_order_acquire); }
    void setInUse(bool v) { inUse_.store(v, std::memory_order_release); }
    /** The filler may fill pages. */
    bool allowFilling() const { return allowFilling_.load(std::memory_order_acquire); }
    void setAllowFilling(bool v) { allowFilling_.store(v, std::memory_order_release); }
    /** Survives SNSound::deleteNonPersistentCaches. */
    bool persistent() const { return persistent_; }
    void setPersistent(bool v) { persistent_ = v; }
    /** Home position (cache frames) to which the cache rewinds. */
    uint64_t position() const { return position_.load(std::memory_order_acquire); }
    /** Moves the home position; an idle cache is refilled there. */
    void setPosition(uint64_t frame);
    /** The cache frame at which the next sequential read starts. */
    uint64_t lastReadFrame() const { return lastReadFrame_.load(std::memory_order_acquire); }

    // Derived answers (any thread).
    bool isFull() const;
    bool isEmpty() const { return filledPageCount_.load(std::memory_order_acquire) == 0; }
    bool isAlmostEmpty() const { return filledPageCount_.load(std::memory_order_acquire) < 2; }
    /** The read page starts at the home position. */
    bool isRewind() const { return readPageStartFrame_.load(std::memory_order_acquire) == position(); }
    /** Frames ready from the last read on (the read page's rest plus the filled
     * pages). */
    uint64_t getCachedFrameCount() const;
    /** Cache frames per sound frame: the stretch while time stretching, else 1.
     */
    float getStretchFactor() const { return stretchFactor_.load(std::memory_order_acquire); }
    /** The sound's channel count; 0 without a sound. */
    uint8_t getChannelCount() const;
    uint32_t pageLength() const { return pageLength_; }
    uint8_t pageCount() const { return pageCount_; }
    uint8_t filledPageCount() const { return filledPageCount_.load(std::memory_order_acquire); }

    // Filler side (the cache queue, or the render thread when background caching
    // is off).
    /** The sound goes away; the cache fills nothing more. */
    void invalidateSound();
    /** Makes the pages and moves to the home position; false without a sound or
       when the first page there is ready already. */
    bool precache();
    /** Moves the read and write side to `frame` (cache frames), dropping every
     * page. */
    void jumpToPos(uint64_t frame);
    /** Fills the next page (carrying out a requested jump first); false when
       nothing was filled. Raises the sound's "SNSoundFillBufferException" when
       the file fails. */
    bool fillNextPage();
    /** Drops the pages filled after the read page (an idle cache drops the read
     * page too). */
    void clearWritePages();
    /** Frees all pages and rewinds to the home position. */
    void clear();
    /** An idle cache keeps only the memory of its first page. */
    void freeUnusedMem();

    // Reader side.
    /** Audio thread. Copies `length` frames from cache frame `pos` on into each
       of the getChannelCount() arrays at `writeOffset`. Frames not ready are
       zeroed and the answer is false (underrun); a position outside the filled
       pages requests a jump that the next fill carries out. */
    bool getBuffer(float* const* buffers, uint64_t pos, uint32_t length, uint32_t writeOffset);

    // Memory (filler side, under writeLock).
    void allocatePages();
    void allocatePage(uint8_t page, uint32_t length);
    void allocateTmpBuffer(uint32_t bytes);
    void allocateElastiqueBuffer(uint32_t frames);
    /** With `all` frees every page and the page table; else the memory of pages 1
     * on. */
    void clearPagesAndContainer(bool all);

private:
    using Page = std::array<std::vector<float>, 2>;

    void resetPagesLocked(uint64_t frame);
    void jumpToPosLocked(uint64_t frame);
    void resetElastiqueIfMoved(uint64_t frame, uint64_t previousFillFrame);
    struct MadeKit;
    static void clampElastiqueParams(SNStretchParams& params);
    /** Whether `params` need a new kit; if so, `setup` is the one to make. */
    bool kitSetupNeededLocked(const SNStretchParams& params, platform::TimeStretchSetup& setup) const;
    /** On the set-up thread, with no lock of the cache held. */
    MadeKit makeKit(const platform::TimeStretchSetup& setup) const;
    /** Takes the settings in force with `kit` when they needed a new one; false when it failed. */
    bool applyElastiqueParamsLocked(bool force, MadeKit* kit);
    /** Gives the kit the settings in force, as far as they changed since it last got them;
        false on a kit error. */
    bool setUpKitLocked();
    void invalidateElastiqueLocked(uint64_t nextCacheFrame);
    void publishStretchFactor();
    uint64_t soundFrameFor(uint64_t cacheFrame) const;
    bool hasElastique() const { return elastiqueInstance_ != nullptr; }

    void fillPageLocked(SNSound& sound, uint8_t page);
    void readSoundFrames(SNSound& sound, float* const* dst, uint32_t frames);
    void requestJump(uint64_t frame);
    void deliverLeadingPart(float* const* buffers, uint32_t frames, uint32_t writeOffset);
    void zeroFrames(float* const* buffers, uint32_t offset, uint32_t frames) const;

    std::atomic<SNSound*> sound_{nullptr};
    uint32_t ownerId_ = 0;
    uint8_t channels_ = 1;
    std::atomic<bool> inUse_{false};
    std::atomic<bool> allowFilling_{true};
    bool persistent_ = false;
    std::atomic<uint64_t> position_{0};

    // Pages: the table changes under both locks; a page's memory under writeLock
    // while it is the write page (or under both locks).
    std::vector<Page> pages_;
    uint32_t pageLength_ = 0;
    uint8_t pageCount_ = 0;
    std::atomic<uint8_t> readPage_{0}; // reader side
    uint8_t writePage_ = 0;            // filler side
    std::atomic<uint8_t> filledPageCount_{0};
    std::atomic<uint64_t> readPageStartFrame_{0};
    std::atomic<uint64_t> writePageStartFrame_{0};
    std::atomic<uint64_t> lastReadFrame_{0};
    uint64_t nextWriteFillFrame_ = 0; // sound frames, filler side
    std::atomic<int64_t> jumpPos_{-1};
    platform::Semaphore readLock_{1};
    platform::Semaphore writeLock_{1};

    bool requireTempBuffer_ = false;
    std::vector<uint8_t> tmpBuffer_; // raw frames of the sound

    SNStretchParams elastiqueParams_;
    std::array<std::vector<float>, 2> elastiqueInBuffer_; // input of the time-stretch kit
    float minCombinedFactor_ = 0.1f;
    std::unique_ptr<platform::TimeStretch> elastiqueInstance_; // guarded by writeLock
    // The kit gets the settings at the next fill (filler side, under writeLock).
    SNStretchParams kitParams_; // what the kit was last given
    bool kitSetupPending_ = false;
    bool kitMade_ = false;   // a new instance that has been given nothing yet
    bool kitForced_ = false; // every setting goes to the kit again
    std::atomic<float> stretchFactor_{1};
};

} // namespace tonaro

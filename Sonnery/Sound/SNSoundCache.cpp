/*
 * Streams one sound as float frames through a ring of pages: a filler writes pages ahead and
 * getBuffer copies them out, with silence where a page is not ready. Positions inside the ring are
 * cache frames; when a time-stretch kit is in force, soundFrameFor turns them into sound frames by
 * dividing by the stretch. filledPageCount_ passes pages between the two sides, and jumpPos_
 * carries a reader's request for another position to the next fillNextPage. Filling works under
 * writeLock_ and reading under readLock_; code that moves both sides takes writeLock_ first, then
 * readLock_. New stretch settings are only recorded when set and reach the kit at the start of the
 * next page.
 */
#include "Sonnery/Sound/SNSoundCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Dispatch.h"
#include "platform/TimeStretch.h"

namespace tonaro {
namespace {

using platform::SemaphoreGuard;

// Page layout: about 128 KiB of file data ahead, in 3 to 8 pages.
constexpr uint32_t kReadAheadBytes = 131072;
constexpr uint8_t kMaxPages = 8, kMinPages = 3, kFewestPagesBeforeMinimum = 4;
constexpr uint32_t kMinPageFramesStretched = 4096, kMinPageFramesPlain = 16384;
constexpr uint32_t kStretchedPageGranule = 1024;
// Kit input arrays: made with this many frames, never shrunk below it.
constexpr uint32_t kElastiqueBufferFrames = 4096;

constexpr float kMinPitch = 0.25f, kMaxPitch = 4;
constexpr float kMinStretch = 0.1f, kMaxStretch = 10;
constexpr float kMinFormantShift = 0.25f, kMaxFormantShift = 4;
constexpr uint16_t kMinFormantOrder = 8, kMaxFormantOrder = 512;
constexpr float kSmallCombinedFactor = 0.025f, kCombinedFactor = 0.1f;

// Zero counts as "not set" here, so a pitch or stretch of 0 is as neutral as 1.
bool isNeutral(const SNStretchParams& p) {
    return (p.pitch == 0 || p.pitch == 1) && (p.stretch == 0 || p.stretch == 1);
}

// Kits and pages are made on a thread of their own and the caller waits: their memory,
// about a megabyte per cache, then lies apart from the song's small objects (regions,
// sounds, caches), which a tempo change walks through on every step. The tasks take no
// lock but those of the cache being made and the file reads of its sound, and no caller
// holds one of those while it waits; an error of theirs reaches the caller.
void onSetUpThread(const std::function<void()>& task) {
    // The queue is created once and not deleted, so no destructor of it runs at exit. Because
    // sync() waits, tasks may capture the caller's locals by reference.
    static auto* queue = new platform::DispatchQueue("soundCacheSetUpQueue", platform::LockKind::kLeafQueue);
    queue->sync(task);
}

// Instances are destroyed away from the reader and the filler.
void destroyLater(std::unique_ptr<platform::TimeStretch> instance) {
    // The lambda takes a raw pointer because one that captured a unique_ptr could not be copied.
    if (!instance) return;
    platform::TimeStretch* kit = instance.release();
    platform::DispatchQueue::global(platform::QueuePriority::Background).async([kit] { delete kit; });
}

// Grows a buffer to `size`, or shrinks it when `size` is less than half of it.
template <typename T> void fitBuffer(std::vector<T>& buffer, size_t size, size_t floor = 0) {
    // The gap between growing and shrinking avoids reallocating for small changes: a buffer of
    // 4096 stays as it is for a request of 3000 and shrinks only below 2048. The floor applies
    // when shrinking, not when growing.
    if (size > buffer.size()) {
        buffer.resize(size);
    } else if (size < buffer.size() / 2) {
        buffer.resize(std::max(size, floor));
        buffer.shrink_to_fit();
    }
}

bool isSameSetup(const platform::TimeStretchSetup& a, const platform::TimeStretchSetup& b) {
    return a.maxFramesPerProcess == b.maxFramesPerProcess && a.channels == b.channels &&
           a.sampleRate == b.sampleRate && a.mode == b.mode && a.minCombinedFactor == b.minCombinedFactor;
}

} // namespace

/** A time-stretch kit made on the set-up thread for `setup`, with the input arrays it reads. */
struct SNSoundCache::MadeKit {
    // Says that a kit was attempted, even if `status` holds an error. The loop in
    // setElastiqueParams needs this to end after a failed creation instead of trying again.
    bool made = false;
    platform::TimeStretchSetup setup;
    platform::TimeStretchStatus status = platform::kTimeStretchNoErr;
    std::unique_ptr<platform::TimeStretch> instance;
    std::array<std::vector<float>, 2> input;
};

SNSoundCache::SNSoundCache() = default;

// At most two channels are cached, whatever the sound has. The settings are copied because
// setElastiqueParams clamps its argument in place, and the fill position is converted afterwards
// since the stretch is known only then: pos 96000 at stretch 2 starts at sound frame 48000.
SNSoundCache::SNSoundCache(SNSound* sound, uint64_t pos, const SNStretchParams* params)
    : sound_(sound), channels_(sound ? std::min<uint8_t>(sound->channels(), 2) : 1), position_(pos),
      readPageStartFrame_(pos), writePageStartFrame_(pos), lastReadFrame_(pos), nextWriteFillFrame_(pos) {
    requireTempBuffer_ = sound && (!sound->bufferIsFloat() || sound->channels() > 1);
    if (areElastiqueParamsEnabled(params)) {
        SNStretchParams copy = *params;
        setElastiqueParams(&copy, true);
        SemaphoreGuard guard(writeLock_);
        if (hasElastique()) nextWriteFillFrame_ = soundFrameFor(pos);
    }
}

// Owners free caches away from the render thread, so the instance goes at once.
SNSoundCache::~SNSoundCache() {
    sound_.store(nullptr, std::memory_order_release);
    clear();
    elastiqueInstance_.reset();
}

// ---- Settings ----

bool SNSoundCache::areElastiqueParamsEnabled(const SNStretchParams* p) {
    if (!p) return false;
    // A zero in either factor turns the kit off: stretch 1.5 with pitch 1 needs a kit, stretch 1.5
    // with pitch 0 does not.
    if (p->stretch != 1) return p->stretch != 0 && p->pitch != 0;
    return p->pitch != 1 && p->pitch != 0;
}

bool SNSoundCache::areElastiqueParamPtrs(const SNStretchParams* a, const SNStretchParams* b) {
    if (!a && !b) return true;
    if (!a || !b) {
        const SNStretchParams* given = a ? a : b;
        return given->pitch == 1 && given->stretch == 1;
    }
    if (isNeutral(*a) && isNeutral(*b)) return true;
    if (a->pitch != b->pitch || a->stretch != b->stretch || a->algo != b->algo) return false;
    // The formant settings matter only for mode 0 with a pitch change.
    if (a->pitch == 1 || a->algo != 0) return true;
    return a->formantShift == b->formantShift && a->formantOrder == b->formantOrder;
}

bool SNSoundCache::areElastiqueParams(const SNStretchParams& a, const SNStretchParams& b) {
    return areElastiqueParamPtrs(&a, &b);
}

bool SNSoundCache::areElastiqueParamsEqualTo(const SNStretchParams* params) const {
    return areElastiqueParamPtrs(&elastiqueParams_, params);
}

// `params` is clamped in place, so the caller sees the values really used. Null or neutral
// settings drop the kit. The result is false only when a needed kit could not be made; the cache
// then reads plainly.
bool SNSoundCache::setElastiqueParams(SNStretchParams* params, bool force) {
    if (!force && areElastiqueParamsEqualTo(params)) return true;
    const bool enabled = areElastiqueParamsEnabled(params);
    if (enabled) clampElastiqueParams(*params);
    // A new kit is made with the write lock let go: a set-up task of this cache (its pages)
    // may be queued ahead of it and take that lock. When the settings in force changed
    // meanwhile and need another kit, that one is made.
    MadeKit kit;
    bool ok = true;
    for (;;) {
        platform::TimeStretchSetup setup;
        {
            SemaphoreGuard guard(writeLock_);
            const bool needsKit = enabled && kitSetupNeededLocked(*params, setup);
            // Decided again under the lock on each round, because the settings may have changed
            // while the kit was being made. A kit that turns out not to be needed is handed to
            // destroyLater after the loop.
            if (!needsKit || (kit.made && isSameSetup(kit.setup, setup))) {
                if (enabled)
                    ok = applyElastiqueParamsLocked(force, needsKit ? &kit : nullptr);
                else if (hasElastique())
                    invalidateElastiqueLocked(writePageStartFrame_);
                const SNSound* sound = sound_.load(std::memory_order_acquire);
                requireTempBuffer_ = hasElastique() || !sound || !sound->bufferIsFloat() || sound->channels() > 1;
                // Stored only now because kitSetupNeededLocked has to compare the new mode with
                // the old one. publishStretchFactor has to follow, as it reads the settings just
                // stored.
                elastiqueParams_ = params ? *params : SNStretchParams{};
                publishStretchFactor();
                break;
            }
        }
        destroyLater(std::move(kit.instance));
        kit = makeKit(setup);
    }
    destroyLater(std::move(kit.instance));
    // Pages already filled were made with the old settings. They are dropped, except the one being
    // read, so that the change is heard soon; an idle cache left empty gets its first page back at
    // once.
    if (filledPageCount_.load(std::memory_order_acquire) > 0 && !force) {
        clearWritePages();
        if (!inUse() && isEmpty()) fillNextPage();
    }
    return ok;
}

void SNSoundCache::clampElastiqueParams(SNStretchParams& s) {
    s.pitch = std::clamp(s.pitch, kMinPitch, kMaxPitch);
    s.stretch = std::clamp(s.stretch, kMinStretch, kMaxStretch);
    if (s.pitch != 1 || s.algo == 0) {
        s.formantShift = std::clamp(s.formantShift, kMinFormantShift, kMaxFormantShift);
        s.formantOrder = std::clamp(s.formantOrder, kMinFormantOrder, kMaxFormantOrder);
    }
}

bool SNSoundCache::kitSetupNeededLocked(const SNStretchParams& s, platform::TimeStretchSetup& setup) const {
    // The smallest product the clamps allow is 0.25 * 0.1 = 0.025, just the small factor, so one
    // of the two values covers any clamped setting.
    const float neededFactor = s.pitch * s.stretch < kCombinedFactor ? kSmallCombinedFactor : kCombinedFactor;
    // A kit made for a small factor also serves larger ones, but not the reverse: going from a
    // product of 0.05 to 1 keeps the kit, going from 1 to 0.05 needs a new one. A change of mode
    // needs a new one too.
    if (hasElastique() && neededFactor >= minCombinedFactor_ && s.algo == elastiqueParams_.algo) return false;
    const SNSound* sound = sound_.load(std::memory_order_acquire);
    setup.maxFramesPerProcess = kMaxElastiqueFrames;
    setup.channels = channels_;
    setup.sampleRate = sound ? sound->sampleRate() : 44100;
    setup.mode = s.algo;
    setup.minCombinedFactor = neededFactor;
    return true;
}

SNSoundCache::MadeKit SNSoundCache::makeKit(const platform::TimeStretchSetup& setup) const {
    MadeKit kit;
    kit.setup = setup;
    kit.made = true;
    onSetUpThread([&] {
        // On an error the input arrays stay empty and the status travels back in the kit, to be
        // dealt with in applyElastiqueParamsLocked.
        kit.status = platform::TimeStretch::createInstance(kit.instance, setup);
        if (kit.status != platform::kTimeStretchNoErr) return;
        for (uint8_t ch = 0; ch < channels_; ++ch)
            kit.input[ch].resize(kElastiqueBufferFrames);
    });
    return kit;
}

bool SNSoundCache::applyElastiqueParamsLocked(bool force, MadeKit* kit) {
    // Read before the old instance is moved out below; afterwards the answer would be lost.
    const bool hadInstance = hasElastique();
    if (kit) {
        minCombinedFactor_ = kit->setup.minCombinedFactor;
        destroyLater(std::move(elastiqueInstance_));
        if (kit->status != platform::kTimeStretchNoErr) {
            invalidateElastiqueLocked(writePageStartFrame_);
            return false;
        }
        elastiqueInstance_ = std::move(kit->instance);
        // Existing input arrays are kept, as they may have grown beyond the initial size. They are
        // empty for the first kit and after invalidateElastiqueLocked.
        if (elastiqueInBuffer_[0].empty()) elastiqueInBuffer_.swap(kit->input);
    }
    // The factors go to the kit before the next fill: callers that change many caches at
    // once (a tempo change) leave the kit's work to the filler.
    kitSetupPending_ = true;
    // The flags add up until the next fill. If one call brings a new kit and a second call only
    // changes the pitch before any page is filled, the kit still has to be set up as new.
    kitMade_ = kitMade_ || kit;
    kitForced_ = kitForced_ || force || !hadInstance;
    return true;
}

// Sends the settings in force to the kit, called by fillPageLocked before a page is begun. On
// false the caller drops the kit and reads plainly.
bool SNSoundCache::setUpKitLocked() {
    const SNStretchParams& s = elastiqueParams_;
    // What the kit was last given, which may be several changes old. A stretch that went from 1.2
    // to 1.3 and back between two fills therefore costs the kit nothing.
    const SNStretchParams previous = kitParams_;
    const bool made = kitMade_, forced = kitForced_;
    kitSetupPending_ = kitMade_ = kitForced_ = false;
    kitParams_ = s;
    // The formant envelope counts only for mode 0 with a pitch change; a change of it alone
    // goes to the kit as a change of the factors does.
    const bool formants = s.algo == 0 && s.pitch != 1;
    const bool formantsChanged =
        formants && (s.formantShift != previous.formantShift || s.formantOrder != previous.formantOrder);
    if (!made && !forced && s.stretch == previous.stretch && s.pitch == previous.pitch && !formantsChanged)
        return true;
    platform::TimeStretch& kit = *elastiqueInstance_;
    platform::TimeStretchStatus status = platform::kTimeStretchNoErr;
    bool reset = false;
    // Only an idle cache starts the kit afresh. While it is in use the kit keeps its running state
    // and takes the new factors in mid-stream.
    if (!made && !inUse()) {
        status = kit.reset();
        reset = true;
    }
    if (status == platform::kTimeStretchNoErr) {
        if (s.stretch == 1 && s.pitch != 1) {
            float stretch = s.stretch;
            status = kit.setStretchQPitchFactor(stretch, s.pitch);
        } else {
            float pitch = s.pitch; // as the kit takes it
            status = kit.setStretchPitchQFactor(s.stretch, pitch);
        }
    }
    if (status == platform::kTimeStretchNoErr && formants) {
        // Formant values recorded while the pitch was 1 or the mode was not 0 were not sent to the
        // kit, so comparing with them would prove nothing. In that case, and after a reset, both
        // values are sent.
        const bool hadFormants = !made && previous.algo == 0 && previous.pitch != 1;
        const bool fresh = reset || made || forced || !hadFormants;
        if (fresh || s.formantShift != previous.formantShift) status = kit.setEnvelopeFactor(s.formantShift);
        if (status == platform::kTimeStretchNoErr && (fresh || s.formantOrder != previous.formantOrder))
            status = kit.setEnvelopeOrder(s.formantOrder);
    }
    return status == platform::kTimeStretchNoErr;
}

// Clears the kit's running state and has the settings sent again with the next page. They are
// copied out first because setElastiqueParams takes writeLock_ itself and must be called without
// it.
void SNSoundCache::resetElastique() {
    SNStretchParams params;
    {
        SemaphoreGuard guard(writeLock_);
        if (!hasElastique()) return;
        elastiqueInstance_->reset();
        params = elastiqueParams_;
    }
    setElastiqueParams(&params, true);
}

void SNSoundCache::invalidateElastique() {
    SemaphoreGuard guard(writeLock_);
    invalidateElastiqueLocked(writePageStartFrame_);
}

// Drops the kit and goes on without it. `nextCacheFrame` is the first cache frame not yet written:
// at stretch 2, cache frame 8192 came from sound frame 4096, but from here on it is read from
// sound frame 8192. Needs writeLock_.
void SNSoundCache::invalidateElastiqueLocked(uint64_t nextCacheFrame) {
    elastiqueParams_ = SNStretchParams{};
    kitSetupPending_ = kitMade_ = kitForced_ = false;
    destroyLater(std::move(elastiqueInstance_));
    for (auto& samples : elastiqueInBuffer_)
        std::vector<float>().swap(samples);
    // Plain reading goes on where the cache stands: cache frames are sound frames
    // now.
    nextWriteFillFrame_ = nextCacheFrame;
    publishStretchFactor();
}

void SNSoundCache::publishStretchFactor() {
    const float stretch = elastiqueParams_.stretch;
    // An atomic copy, so the factor can be read without writeLock_. It is 1 whenever no kit is in
    // force.
    stretchFactor_.store(hasElastique() && stretch >= kMinStretch ? stretch : 1, std::memory_order_release);
}

uint64_t SNSoundCache::soundFrameFor(uint64_t cacheFrame) const {
    if (!hasElastique()) return cacheFrame;
    // Done in double because a float holds whole frames exactly only up to 16777216, about six
    // minutes at 44100 Hz. The result is rounded down. Callers hold writeLock_, which guards the
    // settings and the kit.
    return uint64_t(double(cacheFrame) / double(elastiqueParams_.stretch));
}

// ---- State ----

void SNSoundCache::setPosition(uint64_t frame) {
    if (frame == position()) return;
    {
        SemaphoreGuard writeGuard(writeLock_);
        SemaphoreGuard readGuard(readLock_);
        position_.store(frame, std::memory_order_release);
        // While filling is off, only the position is noted; precache takes it up later through
        // jumpToPos.
        if (allowFilling()) resetPagesLocked(frame);
    }
    // Outside the block above, since resetElastique takes writeLock_ again.
    if (inUse()) resetElastique();
    fillNextPage();
}

bool SNSoundCache::isFull() const {
    // Before any page is allocated both counts are 0 and the answer is true.
    return filledPageCount_.load(std::memory_order_acquire) == pageCount_;
}

uint64_t SNSoundCache::getCachedFrameCount() const {
    const uint64_t readPageEnd = readPageStartFrame_.load(std::memory_order_acquire) + pageLength_;
    const uint64_t last = lastReadFrame_.load(std::memory_order_acquire);
    const uint64_t rest = readPageEnd > last ? readPageEnd - last : 0;
    return rest + uint64_t(pageLength_) * filledPageCount_.load(std::memory_order_acquire);
}

uint8_t SNSoundCache::getChannelCount() const {
    const SNSound* sound = sound_.load(std::memory_order_acquire);
    // The sound's own count, which can exceed what is cached: a sound with six channels gives 6
    // while two are kept.
    return sound ? sound->channels() : 0;
}

// Makes the ring empty with page 0 next to be both read and written at `frame`. Page memory and
// position_ are left alone, and a pending jump is cancelled (-1 means none). Needs both locks.
void SNSoundCache::resetPagesLocked(uint64_t frame) {
    readPage_.store(0, std::memory_order_relaxed);
    writePage_ = 0;
    filledPageCount_.store(0, std::memory_order_release);
    readPageStartFrame_.store(frame, std::memory_order_release);
    writePageStartFrame_.store(frame, std::memory_order_release);
    lastReadFrame_.store(frame, std::memory_order_release);
    nextWriteFillFrame_ = soundFrameFor(frame);
    jumpPos_.store(-1, std::memory_order_release);
}

// ---- Filler side ----

void SNSoundCache::invalidateSound() {
    // Waiting for the lock lets a fill in progress finish with the sound; later fills find null
    // and stop.
    SemaphoreGuard guard(writeLock_);
    sound_.store(nullptr, std::memory_order_release);
}

bool SNSoundCache::precache() {
    if (!sound_.load(std::memory_order_acquire) || channels_ == 0) return false;
    if (pageCount_ == 0) {
        // The first call allocates the ring and fills its first page on the set-up thread, so the
        // page memory is made there too. jumpToPos comes before fillNextPage because it is what
        // turns filling on.
        onSetUpThread([this] {
            allocatePages();
            jumpToPos(position());
            fillNextPage();
        });
        return true;
    }
    if (!isRewind())
        jumpToPos(position());
    else if (!isEmpty())
        return false; // the first page is ready
    fillNextPage();
    return true;
}

void SNSoundCache::jumpToPos(uint64_t frame) {
    bool moved;
    {
        SemaphoreGuard writeGuard(writeLock_);
        SemaphoreGuard readGuard(readLock_);
        const uint64_t previousFillFrame = nextWriteFillFrame_;
        jumpToPosLocked(frame);
        // The kit holds state from the frames it was fed last. It is reset only if the next fill
        // does not go on from there, and after both locks are released.
        moved = hasElastique() && nextWriteFillFrame_ != previousFillFrame;
    }
    if (moved) resetElastique();
}

void SNSoundCache::jumpToPosLocked(uint64_t frame) {
    // An idle cache gives back all pages but the first. The reset below makes page 0 current
    // again, so the memory kept is the memory used next, and fillPageLocked allocates the others
    // when their turn comes.
    if (!inUse() && !isRewind()) clearPagesAndContainer(false);
    resetPagesLocked(frame);
    allowFilling_.store(true, std::memory_order_release);
}

bool SNSoundCache::fillNextPage() {
    if (!allowFilling()) return false;
    if (pageCount_ == 0) allocatePages();
    // A jump asked for by the reader is carried out here, before writeLock_ is taken, because
    // jumpToPos takes that lock itself.
    const int64_t jump = jumpPos_.load(std::memory_order_acquire);
    if (jump >= 0) jumpToPos(uint64_t(jump));
    SemaphoreGuard guard(writeLock_);
    SNSound* sound = sound_.load(std::memory_order_acquire);
    if (!sound || channels_ == 0 || pageCount_ == 0 ||
        filledPageCount_.load(std::memory_order_acquire) >= pageCount_)
        return false;
    fillPageLocked(*sound, writePage_);
    writePage_ = uint8_t((writePage_ + 1) % pageCount_);
    writePageStartFrame_.store(writePageStartFrame_.load(std::memory_order_relaxed) + pageLength_,
                               std::memory_order_release);
    // Raised last: getBuffer does not take writeLock_ and judges by this count whether a page is
    // ready, so the samples must be complete before it goes up.
    filledPageCount_.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

void SNSoundCache::fillPageLocked(SNSound& sound, uint8_t page) {
    Page& memory = pages_[page];
    if (memory[0].size() < pageLength_) allocatePage(page, pageLength_);
    const uint64_t pageStart = writePageStartFrame_.load(std::memory_order_relaxed);
    // Settings change only between pages, but the kit can still be lost in mid-page below; the
    // loop asks hasElastique() again for each block and fills the rest plainly.
    if (hasElastique() && kitSetupPending_ && !setUpKitLocked()) invalidateElastiqueLocked(pageStart);
    for (uint32_t offset = 0; offset < pageLength_;) {
        // Plainly the whole page at once; through the kit at most one kit block.
        uint32_t outFrames = pageLength_ - offset;
        uint32_t inFrames = outFrames;
        if (hasElastique()) {
            outFrames = std::min(kMaxElastiqueFrames, outFrames);
            // The input needed for a block varies with the stretch and the kit's state and may be
            // 0, in which case nothing is read and the kit works from what it holds.
            const int32_t needed = elastiqueInstance_->getFramesNeeded(outFrames);
            if (needed < 0) {
                invalidateElastiqueLocked(pageStart + offset);
                inFrames = outFrames;
            } else {
                inFrames = uint32_t(needed);
                allocateElastiqueBuffer(inFrames);
            }
        }
        float* out[2] = {memory[0].data() + offset, channels_ > 1 ? memory[1].data() + offset : nullptr};
        if (hasElastique()) {
            float* in[2] = {elastiqueInBuffer_[0].data(),
                            channels_ > 1 ? elastiqueInBuffer_[1].data() : nullptr};
            readSoundFrames(sound, in, inFrames);
            nextWriteFillFrame_ += inFrames;
            if (elastiqueInstance_->processData(in, inFrames, out) != platform::kTimeStretchNoErr) {
                // The failed block becomes silence and plain reading starts right after it, hence
                // the frame passed on includes outFrames. This replaces the fill position advanced
                // above.
                zeroFrames(out, 0, outFrames);
                invalidateElastiqueLocked(pageStart + offset + outFrames);
            }
        } else {
            readSoundFrames(sound, out, inFrames);
            nextWriteFillFrame_ += inFrames;
        }
        offset += outFrames;
    }
}

void SNSoundCache::readSoundFrames(SNSound& sound, float* const* dst, uint32_t frames) {
    if (frames == 0) return;
    const uint8_t soundChannels = sound.channels();
    // Mono float data goes straight into the page.
    if (!requireTempBuffer_ && soundChannels == 1 && sound.bufferIsFloat()) {
        // Reached only without a kit, as requireTempBuffer_ is set while one is in force.
        sound.fillBuffer(dst[0], nextWriteFillFrame_, frames);
        return;
    }
    allocateTmpBuffer(frames * sound.getBytesPerFrame());
    sound.fillBuffer(tmpBuffer_.data(), nextWriteFillFrame_, frames);
    const uint8_t* raw = tmpBuffer_.data();
    const uint32_t sampleBytes = sound.bitRate() / 8;
    for (uint8_t ch = 0; ch < channels_; ++ch) {
        // The channel count was fixed at construction; a channel the sound no longer has is filled
        // with silence.
        if (ch >= soundChannels) {
            std::fill_n(dst[ch], frames, 0.f);
            continue;
        }
        // Samples are interleaved: with 16-bit stereo, channel 1 starts 2 bytes in and then takes
        // every second sample.
        const uint8_t* first = raw + ch * sampleBytes;
        if (sound.bufferIsFloat()) {
            const auto* samples = reinterpret_cast<const float*>(first);
            for (uint32_t i = 0; i < frames; ++i)
                dst[ch][i] = samples[size_t(i) * soundChannels];
        } else {
            convertIntBufferToFloat(first, sound.bitRate(), dst[ch], frames, soundChannels);
        }
    }
}

void SNSoundCache::clearWritePages() {
    SemaphoreGuard writeGuard(writeLock_);
    SemaphoreGuard readGuard(readLock_);
    if (pageCount_ == 0) return;
    const uint64_t readStart = readPageStartFrame_.load(std::memory_order_relaxed);
    const uint8_t readPage = readPage_.load(std::memory_order_relaxed);
    // In use, the page being read survives as the only filled one and writing starts after it.
    // Otherwise the read page itself is filled again. Reading goes on at the same cache frame
    // either way.
    if (inUse()) {
        writePage_ = uint8_t((readPage + 1) % pageCount_);
        writePageStartFrame_.store(readStart + pageLength_, std::memory_order_release);
        filledPageCount_.store(1, std::memory_order_release);
    } else {
        writePage_ = readPage;
        writePageStartFrame_.store(readStart, std::memory_order_release);
        filledPageCount_.store(0, std::memory_order_release);
    }
    // Uses the stretch now in force. With a read page at 16384, a page length of 4096 and stretch
    // 2, writing starts at cache frame 20480, which is sound frame 10240.
    nextWriteFillFrame_ = soundFrameFor(writePageStartFrame_.load(std::memory_order_relaxed));
}

void SNSoundCache::clear() {
    SemaphoreGuard writeGuard(writeLock_);
    SemaphoreGuard readGuard(readLock_);
    clearPagesAndContainer(true);
    // The position outlives the pages, so a later fill allocates the ring again and starts from
    // there.
    resetPagesLocked(position());
}

void SNSoundCache::freeUnusedMem() {
    if (inUse()) return;
    SemaphoreGuard writeGuard(writeLock_);
    SemaphoreGuard readGuard(readLock_);
    if (pageCount_ == 0) return;
    clearPagesAndContainer(false);
    // Only the first page keeps its frames: the pages after it are filled again.
    const uint64_t readStart = readPageStartFrame_.load(std::memory_order_relaxed);
    // Page 0 can be kept only if it is the read page and holds frames; otherwise the ring counts
    // as empty and is filled again from the read page on.
    const bool keepFirst = readPage_.load(std::memory_order_relaxed) == 0 && !isEmpty();
    writePage_ = keepFirst ? uint8_t(1 % pageCount_) : readPage_.load(std::memory_order_relaxed);
    writePageStartFrame_.store(keepFirst ? readStart + pageLength_ : readStart, std::memory_order_release);
    filledPageCount_.store(keepFirst ? 1 : 0, std::memory_order_release);
    nextWriteFillFrame_ = soundFrameFor(writePageStartFrame_.load(std::memory_order_relaxed));
    // The next fill goes back to an earlier frame, so the input the kit still holds would not join
    // up with it.
    if (hasElastique()) elastiqueInstance_->reset();
}

// ---- Reader side ----

bool SNSoundCache::getBuffer(float* const* buffers, uint64_t pos, uint32_t length, uint32_t writeOffset) {
    // Copies `length` frames from cache frame `pos` into the buffers at `writeOffset`, skipping
    // null channel buffers. False means that at least part of the request could not be served from
    // the cache and was made silent.
    if (!buffers || length == 0) return false;
    // Only readLock_ is taken, so a page being filled does not hold up the reader. It is released
    // by hand, and each return after this point has to signal it.
    readLock_.wait();
    const uint64_t pageLength = pageLength_;
    if (pageCount_ == 0 || !sound_.load(std::memory_order_acquire) || length >= pageLength * pageCount_) {
        readLock_.signal();
        zeroFrames(buffers, writeOffset, length);
        return false;
    }
    uint64_t p = pos;
    uint32_t done = 0;
    const uint64_t readStart = readPageStartFrame_.load(std::memory_order_relaxed);
    if (p >= readStart) {
        // A position less than a page beyond the write position is left for the filler to reach;
        // one further on asks for a jump. That empties the ring, so the loop below ends in silence
        // for this call.
        if (writePageStartFrame_.load(std::memory_order_acquire) + pageLength < p) requestJump(p);
    } else if (p + length <= readStart) {
        requestJump(p);
    } else {
        // The request begins before the read page and ends inside it or later. With the read page
        // at 1000, pos 900 and length 256, 100 frames are made up and the other 156 come from
        // frame 1000 on.
        done = uint32_t(readStart - p);
        deliverLeadingPart(buffers, done, writeOffset);
        p = readStart;
    }
    bool complete = true;
    while (done < length) {
        const uint64_t start = readPageStartFrame_.load(std::memory_order_relaxed);
        const uint8_t filled = filledPageCount_.load(std::memory_order_acquire);
        if (p >= start && p < start + pageLength && filled > 0) {
            const Page& page = pages_[readPage_.load(std::memory_order_relaxed)];
            if (page[0].size() < pageLength) {
                zeroFrames(buffers, writeOffset + done, length - done);
                break;
            }
            // Stops at the end of the page. With pages of 16384, a request for 512 frames at 16000
            // copies 384, moves to the next page and copies 128.
            const auto k = uint32_t(std::min<uint64_t>(length - done, start + pageLength - p));
            for (uint8_t ch = 0; ch < channels_; ++ch)
                if (buffers[ch])
                    std::memcpy(buffers[ch] + writeOffset + done, page[ch].data() + (p - start),
                                k * sizeof(float));
            done += k;
            p += k;
        } else if (p >= start + pageLength && filled >= 2) {
            // The read page is used up: the filler may fill it again.
            readPage_.store(uint8_t((readPage_.load(std::memory_order_relaxed) + 1) % pageCount_),
                            std::memory_order_relaxed);
            // This step needs two filled pages, the used one and a ready one after it. The count
            // is lowered last, since that is what lets the filler write into the old page.
            readPageStartFrame_.store(start + pageLength, std::memory_order_release);
            filledPageCount_.fetch_sub(1, std::memory_order_acq_rel);
        } else {
            zeroFrames(buffers, writeOffset + done, length - done);
            complete = false;
            break;
        }
    }
    // Advances even when silence was delivered, because it follows what was asked for.
    lastReadFrame_.store(pos + length, std::memory_order_release);
    readLock_.signal();
    return complete;
}

void SNSoundCache::requestJump(uint64_t frame) {
    // The same jump is not asked for twice while it is still pending.
    if (jumpPos_.load(std::memory_order_acquire) == int64_t(frame)) return;
    jumpPos_.store(int64_t(frame), std::memory_order_release);
    // Hides the old pages from the reader until fillNextPage has made the jump.
    filledPageCount_.store(0, std::memory_order_release);
}

// Frames before the read page: its first frames stand in for them, the rest is
// silence.
void SNSoundCache::deliverLeadingPart(float* const* buffers, uint32_t frames, uint32_t writeOffset) {
    const Page& page = pages_[readPage_.load(std::memory_order_relaxed)];
    uint32_t copied = 0;
    if (!isEmpty() && page[0].size() >= pageLength_) {
        // No more than one page is copied, which keeps the read inside the page.
        copied = std::min(frames, pageLength_);
        for (uint8_t ch = 0; ch < channels_; ++ch)
            if (buffers[ch]) std::memcpy(buffers[ch] + writeOffset, page[ch].data(), copied * sizeof(float));
    }
    zeroFrames(buffers, writeOffset + copied, frames - copied);
}

void SNSoundCache::zeroFrames(float* const* buffers, uint32_t offset, uint32_t frames) const {
    if (frames == 0) return;
    for (uint8_t ch = 0; ch < channels_; ++ch)
        if (buffers[ch]) std::memset(buffers[ch] + offset, 0, frames * sizeof(float));
}

// ---- Memory ----

void SNSoundCache::allocatePages() {
    SemaphoreGuard writeGuard(writeLock_);
    SemaphoreGuard readGuard(readLock_);
    const SNSound* sound = sound_.load(std::memory_order_acquire);
    if (!sound) return;
    const uint32_t bytesPerFrame = sound->getBytesPerFrame();
    // Page memory is not allocated here; fillPageLocked does that per page. Both callers come only
    // while there are no pages, so the layout chosen with or without a kit stays until clear().
    const uint32_t aheadFrames = bytesPerFrame ? kReadAheadBytes / bytesPerFrame : kReadAheadBytes;
    const uint32_t minPage = hasElastique() ? kMinPageFramesStretched : kMinPageFramesPlain;
    uint8_t pages = kMaxPages;
    uint32_t length = aheadFrames / pages;
    // Fewer, longer pages until the minimum is met. 16-bit stereo has 4 bytes per frame, hence
    // 32768 frames ahead: with a kit, 8 pages of 4096 fit at once; plainly, the count falls to 2
    // pages of 16384.
    while (length < minPage && pages > 2) {
        --pages;
        length = aheadFrames / pages;
    }
    // Raises a count of 2 to 3 without shortening the pages, so the example above ends with 3
    // pages of 16384, more than the read-ahead size.
    if (pages < kFewestPagesBeforeMinimum) pages = kMinPages;
    if (hasElastique())
        length =
            std::max(kStretchedPageGranule,
                     uint32_t(std::lround(double(length) / kStretchedPageGranule)) * kStretchedPageGranule);
    // A new count throws the old pages away, so the ring starts empty at the same read frame. With
    // an equal count the pages are left in place.
    if (pages != pageCount_) {
        pages_.assign(pages, Page{});
        pageCount_ = pages;
        resetPagesLocked(readPageStartFrame_.load(std::memory_order_relaxed));
    }
    pageLength_ = length;
}

void SNSoundCache::allocatePage(uint8_t page, uint32_t length) {
    if (page >= pages_.size()) return;
    for (uint8_t ch = 0; ch < channels_; ++ch)
        pages_[page][ch].resize(length);
}

void SNSoundCache::allocateTmpBuffer(uint32_t bytes) {
    fitBuffer(tmpBuffer_, bytes);
}

void SNSoundCache::allocateElastiqueBuffer(uint32_t frames) {
    for (uint8_t ch = 0; ch < channels_; ++ch)
        fitBuffer(elastiqueInBuffer_[ch], frames, kElastiqueBufferFrames);
}

// Frees memory only and does not touch the read and write positions or the filled count, so each
// caller has to set those while it still holds both locks.
void SNSoundCache::clearPagesAndContainer(bool all) {
    if (all) {
        pages_.clear();
        pages_.shrink_to_fit();
        pageLength_ = 0;
        pageCount_ = 0;
        return;
    }
    // Swapping with an empty vector releases the memory; clear() on the vector would keep its
    // capacity.
    for (size_t page = 1; page < pages_.size(); ++page)
        for (auto& samples : pages_[page])
            std::vector<float>().swap(samples);
}

} // namespace tonaro

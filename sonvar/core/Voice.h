#pragma once
// One sounding note of the engine: its start record, state, owner and in-place voice processor.

#include <cstdint>

#include "brimvale/base/FObject.h"
#include "sonvar/core/IntrusiveList.h"
#include "sonvar/core/VoiceStartInfo.h"

namespace Sonvar {

struct BlockContext;
class VoiceManager;
class VoiceProcessor;

/** Preallocated by the voice pool; started, rendered, released and recycled on the audio thread,
    which allocates nothing for it. */
class Voice final : public Brimvale::FObject {
    BRIMVALE_CLASS(Voice, FObject)
public:
    enum State : int32_t {
        kStarting = 0,    // waiting for its start offset in the block
        kPlaying = 1,
        kReleased = 2,    // key up
        kFree = 3,        // in the pool, or finished and waiting to be recycled
        kAllocated = 4,   // given out by a voice manager, not yet started
        kSoftStop = 5,    // fading out over noteFadeOutMs
        kHardStop = 6,    // ending within hardStealMs
        kReleasedEarly = 7, // released before it started sounding
    };
    /** Bit of `stop`'s flags. */
    static constexpr int32_t kHardStopFlag = 1;

    /** The processor buffer is allocated zero-filled with `processorBufferSize` bytes. */
    explicit Voice(int32_t processorBufferSize);

    // Audio thread.

    /** Copies `record` in, builds or restarts the zone's voice processor and takes the record's
        initial state. False, nothing started, without a zone; false also when the zone's
        processor does not fit the buffer: any old processor is destroyed and the voice becomes
        free (3), to be recycled at the block's end, since a larger buffer would be allocated here. */
    bool start(const VoiceStartInfo& record, int32_t startArg);
    /** The state change rule: 2 from 0 becomes 7; 1 from 2 marks resumedFromRelease; the
        processor may refuse. */
    void setState(int32_t state);
    /** Key up; `fade` lets the processor fade out first. */
    void release(bool fade, float releaseVelocity);
    using FObject::release; // the reference count
    /** Tells the owner, then a soft (fade) or hard (`kHardStopFlag`) stop; with "Play Release" a
        soft stop is a release. A voice already in the target state is left alone. */
    void stop(int32_t flags);
    /** Hard stop unless the processor refuses. */
    void kill();
    /** Back to free: tells the owner (which returns the voice to the pool), destroys the
        processor in place (the buffer stays) and drops the owner. */
    void recycle();
    /** Forwards to the processor with this voice as last argument. */
    void process(BlockContext& context, int32_t offset, int32_t count);
    /** Key plus the processor's pitch offset. */
    double getPitch() const;
    /** Grows the scratch buffer (zero-filled) to at least `size` bytes. Control side. */
    void reserveScratch(int32_t size);

    void setOwner(VoiceManager* manager);
    VoiceManager* owner() const { return owner_; }

    int32_t state() const { return state_; }
    bool isFree() const { return state_ == kFree; }
    /** Released by its key (2 or 7). */
    bool isReleased() const { return state_ == kReleased || state_ == kReleasedEarly; }
    VoiceStartInfo& info() { return info_; }
    const VoiceStartInfo& info() const { return info_; }
    VoiceProcessor* processor() const { return processor_; }
    int32_t processorBufferSize() const { return bufferSize_; }
    void* scratch() const { return scratch_; }
    int32_t scratchSize() const { return scratchSize_; }

    int32_t getKey() const { return info_.key; }
    void setKey(int32_t key) { info_.key = key; }
    int64_t getStartPosition() const { return info_.startPosition; }
    void setStartPosition(int64_t position) { info_.startPosition = position; }
    float getVelocity() const { return info_.velocity; }
    float getReleaseVelocity() const { return info_.releaseVelocity; }
    /** Sets both velocities. */
    void setVelocity(double velocity);
    /** The processor's level report; 0 without a processor. */
    float getAmplitude() const;
    /** The processor's value queries 0 and 1, its int field, its report fields 1 and 4; 0 without
        a processor. */
    double getProcessorValue(int32_t index) const;
    int32_t getProcessorField() const;
    float getReportField(int32_t index) const;

    // Marks of the managers and the pool.
    bool isProtected = false;
    /** Reused from the instance manager's fading list. */
    bool reused = false;
    /** Kept out of the mono-channel tracking. */
    bool noMonoTracking = false;

    // Links: the zone's list, the owner's list, the instance manager's fading list, a gathering
    // list, and the pool's lock-free stacks.
    ListLink<Voice> zoneLink;
    ListLink<Voice> ownerLink;
    ListLink<Voice> fadingLink;
    ListLink<Voice> gatherLink;
    bool inFadingList = false;
    struct PoolNode {
        void* next = nullptr; // the stack's link, first
        Voice* voice = nullptr;
    };
    PoolNode poolNode;
    /** Listed by the pool's free-list refill. */
    bool listed = false;
    /** Parked on the pool's retired stack, to be deleted. */
    bool retired = false;

protected:
    ~Voice() override;

private:
    void destroyProcessor();
    /** Asks the processor; true when the state changed. */
    bool changeState(int32_t state);

    VoiceProcessor* processor_ = nullptr;
    void* buffer_ = nullptr;
    int32_t bufferSize_ = 0;
    void* scratch_ = nullptr;
    int32_t scratchSize_ = 0;
    VoiceStartInfo info_;
    int32_t state_ = kFree;
    VoiceManager* owner_ = nullptr;
};

using VoiceZoneList = IntrusiveList<Voice, &Voice::zoneLink>;
using VoiceOwnerList = IntrusiveList<Voice, &Voice::ownerLink>;
using VoiceFadingList = IntrusiveList<Voice, &Voice::fadingLink>;
using VoiceGatherList = IntrusiveList<Voice, &Voice::gatherLink>;

} // namespace Sonvar

#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Sonnery/Player/SNRenderGate.h"
#include "Sonnery/Sound/SNStretchParams.h"
#include "platform/Sync.h"

namespace tonaro {

class SNBus;
class SNSound;
class SNSoundCache;
class SNSynthTemplate;

/** One playing voice: a sound read from memory or through a cache of its sound, or a synth,
    mixed in stereo into one bus with pitch (semitones, bend and the rate difference, by
    linear interpolation), an attack/release envelope, track and event gain, pan, a hard or
    cross-faded sustain loop and, for streamed voices, a check that keeps it in time.
    Set it up before handing it to the player; gains, envelope flags and pitch values may
    be changed from any thread while it plays and are read once per block. Its bus changes
    hands without a lock on the render path: a block reads it once, and a change waits for
    the render pass in progress before the old bus is let go. */
class SNSource final {
public:
    /** Release time of a fast stop. */
    static constexpr float kFastReleaseSeconds = 0.01f;

    SNSource();
    ~SNSource();
    SNSource(const SNSource&) = delete;
    SNSource& operator=(const SNSource&) = delete;

    // What plays (set before the voice is added)

    const std::shared_ptr<SNSound>& sound() const { return sound_; }
    /** Plays `sound` from `frame` on: a streamed sound takes a cache of its pool (`params`
        may be null, `ownerId` 0 for none); the sound's sustain loop is taken over. nullptr
        only drops the previous sound and cache. */
    void setSound(std::shared_ptr<SNSound> sound, uint64_t frame, const SNStretchParams* params,
                  uint32_t ownerId);
    const std::shared_ptr<SNSynthTemplate>& synth() const { return synth_; }
    /** A synth voice gets priority 2. */
    void setSynth(std::shared_ptr<SNSynthTemplate> synth);
    /** The cache of a streamed voice, or nullptr; owned by the sound's pool. */
    SNSoundCache* getCache() const { return cache_.load(std::memory_order_acquire); }
    /** Audio thread. Gives the cache back to its sound. */
    void releaseCache();

    // Identity

    /** Unique among all voices of the run, from 1. */
    uint32_t sourceId() const { return sourceId_; }
    uint32_t trackId() const { return trackId_; }
    void setTrackId(uint32_t id) { trackId_ = id; }
    /** 0 for audio regions. */
    uint32_t noteId() const { return noteId_; }
    void setNoteId(uint32_t id) { noteId_ = id; }
    uint32_t instrId() const { return instrId_; }
    void setInstrId(uint32_t id) { instrId_ = id; }
    /** MIDI key. */
    uint8_t key() const { return key_; }
    void setKey(uint8_t key) { key_ = key; }
    /** Polyphony priority: lower numbers are stopped first. */
    uint8_t priority() const { return priority_.load(std::memory_order_relaxed); }
    void setPriority(uint8_t p) { priority_.store(p, std::memory_order_relaxed); }

    // Output

    std::shared_ptr<SNBus> bus() const;
    /** Not audio thread. Waits for a block in progress (waitForRender). A sound voice
        without a bus ends in its next block. */
    void setBus(std::shared_ptr<SNBus> bus);
    /** Not audio thread. setBus without the wait: answers the old bus, which a block in
        progress may still render into until waitForRender() returns. */
    std::shared_ptr<SNBus> exchangeBus(std::shared_ptr<SNBus> bus);
    /** Not audio thread, nor inside the pass of the voice's player. Returns once a block in
        progress has ended: the next block reads the bus set before the call. */
    void waitForRender() const;
    bool isOnBus(const SNBus* bus) const;
    /** Not audio thread. The gate of the player that renders the voice (renderInPass). */
    void setRenderGate(std::shared_ptr<SNRenderGate> gate);
    float panL() const { return panL_.load(std::memory_order_relaxed); }
    void setPanL(float f) { panL_.store(f, std::memory_order_relaxed); }
    float panR() const { return panR_.load(std::memory_order_relaxed); }
    void setPanR(float f) { panR_.store(f, std::memory_order_relaxed); }
    /** -1 (left) .. 1 (right): both factors from the engine's pan law (1 and 1 at the centre). */
    void setPan(float pan);

    // Position (frames of the sound, or of the cache for a streamed voice)

    uint64_t inCursorInt() const { return inCursorInt_.load(std::memory_order_relaxed); }
    double inCursorFloat() const { return inCursorFloat_.load(std::memory_order_relaxed); }

    // Pitch

    /** Transposition in semitones. */
    float pitchSemitones() const { return pitchSemitones_.load(std::memory_order_relaxed); }
    void setPitchSemitones(float v) { pitchSemitones_.store(v, std::memory_order_relaxed); }
    float pitchbend() const { return pitchbend_.load(std::memory_order_relaxed); }
    /** Also passed to the synth. */
    void setPitchbend(float bend);
    /** Semitones per pitch-bend unit; default 2. */
    float pitchbendScale() const { return pitchbendScale_.load(std::memory_order_relaxed); }
    void setPitchbendScale(float v) { pitchbendScale_.store(v, std::memory_order_relaxed); }
    /** Largest bend in semitones either way; default 2. */
    float pitchbendRange() const { return pitchbendRange_.load(std::memory_order_relaxed); }
    void setPitchbendRange(float v) { pitchbendRange_.store(v, std::memory_order_relaxed); }
    /** Pitch-bend value that means no bend. */
    float pitchbendOffset() const { return pitchbendOffset_.load(std::memory_order_relaxed); }
    void setPitchbendOffset(float v) { pitchbendOffset_.store(v, std::memory_order_relaxed); }

    // Envelope and gain

    bool attacking() const { return attacking_.load(std::memory_order_relaxed); }
    void setAttacking(bool v) { attacking_.store(v, std::memory_order_relaxed); }
    bool releasing() const { return releasing_.load(std::memory_order_relaxed); }
    /** Switching on stamps the release time. */
    void setReleasing(bool releasing);
    /** Seconds from 0 to maxGain; at least 0. */
    float attackDuration() const { return attackDuration_.load(std::memory_order_relaxed); }
    void setAttackDuration(float seconds);
    /** Seconds from maxGain to 0; at least 0.01. A change while releasing restamps the release time. */
    float releaseDuration() const { return releaseDuration_.load(std::memory_order_relaxed); }
    void setReleaseDuration(float seconds);
    /** Host time at which the release began: the first block of a voice released before it. */
    uint64_t releaseTimestamp() const { return releaseTimestamp_.load(std::memory_order_relaxed); }
    void setReleaseTimestamp(uint64_t t) { releaseTimestamp_.store(t, std::memory_order_relaxed); }
    /** Stamps now; a streamed voice whose cached frames outlast the release stops its cache filling. */
    void setReleaseTimestampToNow();
    /** Any thread. Ends the attack and starts the release from the gain the voice has, or,
        with `fast`, over kFastReleaseSeconds from there. */
    void releaseFromCurrentGain(bool fast);
    /** Host time at which the voice was handed to its player; 0 (the default) before. */
    void setQueuedTimestamp(uint64_t t) { queuedTimestamp_.store(t, std::memory_order_relaxed); }
    /** Under the player's queue lock, for a voice that no block has taken yet. It plays from its
        first block for as long as it waited until now (as its note was held), then releases from where its
        attack got, as a voice that was playing when its note ended does. */
    void releaseAfterHeldTime(bool fast);
    /** A release waits for the held time to be played. */
    bool releaseHeld() const { return heldRelease_.load(std::memory_order_relaxed) != kNoHeldRelease; }
    /** Target gain of the envelope; default 1. */
    float maxGain() const { return maxGain_.load(std::memory_order_relaxed); }
    void setMaxGain(float g) { maxGain_.store(g, std::memory_order_relaxed); }
    float trackGain() const { return trackGain_.load(std::memory_order_relaxed); }
    void setTrackGain(float g) { trackGain_.store(g, std::memory_order_relaxed); }
    float eventGain() const { return eventGain_.load(std::memory_order_relaxed); }
    void setEventGain(float g) { eventGain_.store(g, std::memory_order_relaxed); }
    /** Gain reached at the end of the last block; default 1. */
    double currentGain() const { return currentGain_.load(std::memory_order_relaxed); }
    void setCurrentGain(double g) { currentGain_.store(g, std::memory_order_relaxed); }

    // Sustain loop (frames as used by this voice)

    bool sustainEnabled() const { return sustainEnabled_; }
    void setSustainEnabled(bool v) { sustainEnabled_ = v; }
    uint64_t sustainInPoint() const { return sustainInPoint_; }
    void setSustainInPoint(uint64_t f) { sustainInPoint_ = f; }
    uint64_t sustainInTrigger() const { return sustainInTrigger_; }
    void setSustainInTrigger(uint64_t f) { sustainInTrigger_ = f; }
    uint64_t sustainOutTrigger() const { return sustainOutTrigger_; }
    void setSustainOutTrigger(uint64_t f) { sustainOutTrigger_ = f; }
    /** Cross-fade factor 0..1. */
    double sustainGainFactor() const { return sustainGainFactor_; }
    void setSustainGainFactor(double f) { sustainGainFactor_ = f; }
    /** Seconds of cross-fade; 0 = hard loop. */
    float sustainFadeDuration() const { return sustainFadeDuration_; }
    void setSustainFadeDuration(float s) { sustainFadeDuration_ = s; }
    bool sustainFadingIn() const { return sustainFadingIn_; }
    void setSustainFadingIn(bool v) { sustainFadingIn_ = v; }
    bool sustainFadingOut() const { return sustainFadingOut_; }
    void setSustainFadingOut(bool v) { sustainFadingOut_ = v; }
    /** Audio thread. The voice asks for the next pass of its loop. */
    bool requireSustain() const { return requireSustain_; }
    void setRequireSustain(bool v) { requireSustain_ = v; }
    /** Not audio thread. Sets `next` up as the next pass of this voice's loop. */
    void configureSustainSource(SNSource& next) const;

    // Next pass of the loop, prepared off the audio thread

    /** The loop goes on in another voice (cross-faded loop, or hard loop of a streamed
        voice) whose voice is neither prepared nor handed over yet. */
    bool needsNextSustainPass() const;
    /** The next pass waits prepared. */
    bool nextSustainPassReady() const;
    /** Not audio thread. Keeps `next` (set up by configureSustainSource) until the voice
        asks for it; answers it back when the voice asked already, to be added at once. */
    std::shared_ptr<SNSource> offerNextSustainPass(std::shared_ptr<SNSource> next);
    /** Audio thread. The prepared next pass, brought up to this voice's gains, envelope,
        pan and pitch; nullptr when it is not ready (it is then added when it is). */
    std::shared_ptr<SNSource> takeNextSustainPass();

    // Player

    /** Copied from the player when the voice is added; default true. */
    bool syncCheckEnabled() const { return syncCheckEnabled_.load(std::memory_order_relaxed); }
    void setSyncCheckEnabled(bool v) { syncCheckEnabled_.store(v, std::memory_order_relaxed); }
    /** The player is to take the voice out at its next render pass. */
    bool removalRequested() const { return removalRequested_.load(std::memory_order_acquire); }
    void setRemovalRequested(bool v) { removalRequested_.store(v, std::memory_order_release); }
    /** Audio thread. No block has rendered the voice yet. */
    bool awaitingFirstBlock() const { return firstRendering_; }
    /** Not audio thread. Sizes the buffers for blocks of up to `frames` (rounded up to a
        power of two) at any bend. */
    void prepareToRender(uint32_t frames);

    // Queries

    /** The synth's answer; false for a sound voice. */
    bool isSilent() const;
    /** A streamed voice whose cache must keep filling: always while not releasing, else
        while the release outlasts the cached frames. */
    bool requiresCacheFilling() const;
    std::string description() const;

    /** Audio thread. Renders one block into the bus as a pass of its own; false when the
        voice has ended. */
    bool render(uint32_t frames);
    /** Audio thread. render() inside a pass of the gate given to setRenderGate, which the
        caller holds open. */
    bool renderInPass(uint32_t frames);

private:
    struct Block;

    void setUpSustain(const SNSound& sound);
    void takeLoopPoints(const SNSound& sound);
    void copyPlayingState(const SNSource& from);
    void reserveInput(uint32_t frames);
    void reserveOutput(uint32_t frames);
    struct Gains {
        float start, end;
        bool ramp, alive;
    };

    bool renderSynth(uint32_t n, SNBus& bus);
    /** Where a block goes: straight into the bus's channels while it is empty, else into
        the voice's own buffers. */
    void outputFor(SNBus& bus, bool direct, uint32_t n, float* out[2]);
    bool renderSound(uint32_t n, SNBus& bus);
    /** A block of a 16-bit sound in memory that lies inside the sound and before its loop's
        end is read, resampled, enveloped and spread into (or, unless `direct`, added to) the
        bus by renderInt16Voice (`alive` as renderSound answers); false when it takes the
        general path. */
    bool renderFromInt16(const Block& b, SNBus& bus, bool direct, bool& alive);
    /** Where reading stops: the sound's end, or a hard loop's out point before it. */
    uint64_t readEnd() const;
    void checkSync(uint32_t n, float busRate);
    double pitchRatio(float busRate);
    bool readFrames(Block& b);
    void endBlockAt(uint32_t written, Block& b);
    bool readChunk(uint64_t pos, uint32_t frames, uint32_t offset, const Block& b);
    bool readFromMemory(uint64_t pos, uint32_t frames, uint32_t offset, const Block& b);
    void advanceCursor(double consumed);
    void resample(const Block& b, float* const out[2]);
    /** Moves the envelope and cross-fade on by the block; `gains`: what it is played with
        (an out-parameter: a returned Gains was built in memory and read back in one stalled load). */
    void moveEnvelope(const Block& b, Gains& gains);
    bool crossFade(const Block& b, double g0, double g1, double& start, double& end);
    /** `mixInto`: a mono sound's block is added to that bus with its gain and pan instead of
        being left in `out` (which then holds the block before them). */
    void applyGain(const Block& b, float* const out[2], const Gains& g, SNBus* mixInto) const;
    double secondsSince(uint64_t hostTime) const;
    /** Audio thread, at the start of a block: a held release whose time is played begins. */
    void startHeldReleaseWhenDue(uint32_t frames, float busRate);

    std::shared_ptr<SNSound> sound_;
    std::shared_ptr<SNSynthTemplate> synth_;
    std::atomic<SNSoundCache*> cache_{nullptr}; // owned by the sound's pool
    uint32_t sourceId_;
    uint32_t trackId_ = 0;
    uint32_t noteId_ = 0;
    uint32_t instrId_ = 0;
    uint8_t key_ = 0;
    std::atomic<uint8_t> priority_{0};

    std::shared_ptr<SNBus> bus_;               // guarded by busLock_
    std::atomic<SNBus*> renderBus_{nullptr};   // bus_ as blocks read it
    std::atomic<float> busRate_{44100.0f};     // sample rate of bus_
    std::shared_ptr<SNRenderGate> playerGate_; // guarded by busLock_
    SNRenderGate ownGate_;                     // passes of render() called alone
    mutable platform::Semaphore busLock_{1};   // bus hand-overs; never taken by a block
    std::atomic<float> panL_{1.0f};
    std::atomic<float> panR_{1.0f};

    std::atomic<uint64_t> inCursorInt_{0};
    std::atomic<double> inCursorFloat_{0.0};
    uint64_t outCursor_ = 0;
    std::vector<float> inBufferFloat_[2]; // frames read for one block
    std::vector<float> outBuffer_[2];     // the block when the bus already holds audio
    std::vector<float> interpolationTable_;

    std::atomic<float> pitchSemitones_{0.0f};
    std::atomic<float> pitchbend_{0.0f};
    std::atomic<float> pitchbendScale_{2.0f};
    std::atomic<float> pitchbendRange_{2.0f};
    std::atomic<float> pitchbendOffset_{0.0f};
    double pitchRatioSemitones_ = 0.0;   // audio thread: the last pitch in semitones
    double pitchRatioOfSemitones_ = 1.0; // and its frequency ratio

    std::atomic<bool> attacking_{false};
    std::atomic<bool> releasing_{false};
    std::atomic<float> attackDuration_{0.0f};
    std::atomic<float> releaseDuration_{0.01f};
    std::atomic<uint64_t> releaseTimestamp_{0};
    std::atomic<float> maxGain_{1.0f};
    std::atomic<float> trackGain_{0.0f};
    std::atomic<float> eventGain_{0.0f};
    std::atomic<double> currentGain_{1.0};
    enum HeldRelease : uint8_t { kNoHeldRelease, kHeldOwnRelease, kHeldFastRelease };
    std::atomic<uint8_t> heldRelease_{kNoHeldRelease};
    std::atomic<float> heldSeconds_{0.0f};
    std::atomic<uint64_t> queuedTimestamp_{0};
    std::atomic<double> heldFramesLeft_{-1.0}; // of a held release, counted down by its blocks

    // Sustain loop: set up before the voice plays, then audio thread only.
    bool sustainEnabled_ = false;
    uint64_t sustainInPoint_ = 0;
    uint64_t sustainInTrigger_ = 0;
    uint64_t sustainOutTrigger_ = 0;
    double sustainGainFactor_ = 1.0;
    float sustainFadeDuration_ = 0.0f;
    bool sustainFadingIn_ = false;
    bool sustainFadingOut_ = false;
    bool sustainStarted_ = false;
    bool requireSustain_ = false;
    std::atomic<uint8_t> nextPassState_{0};
    std::shared_ptr<SNSource> nextPass_; // published by nextPassState_

    std::atomic<bool> syncCheckEnabled_{true};
    std::atomic<bool> removalRequested_{false};
    bool firstRendering_ = true;
    uint16_t syncCheckStride_ = 0;
    uint64_t startTimestamp_ = 0;
    uint64_t startInCursor_ = 0;
};

} // namespace tonaro

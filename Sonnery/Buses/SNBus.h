#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Sonnery/Buses/SNBusFeed.h"
#include "platform/Sync.h"

namespace tonaro {

class SNEffectTemplate;

/** A stereo mixing bus: sources, inputs and other buses add into it during a render cycle;
    it then runs its pre-fader effects, its fader (gain and pan with click-free ramps), its
    post-fader effects, meters its level and adds its result into the buses it sends to.
    Its buffers hold kSNMaxFramesPerBlock frames from creation, so rendering never grows them. */
class SNBus final {
public:
    SNBus();
    ~SNBus();
    SNBus(const SNBus&) = delete;
    SNBus& operator=(const SNBus&) = delete;

    // Settings (main thread; the audio thread picks them up at the next block)

    /** Primary sort key of the router: lower orders render first. */
    uint8_t renderOrder() const { return renderOrder_; }
    void setRenderOrder(uint8_t order) { renderOrder_ = order; }
    float sampleRate() const { return sampleRate_; }
    /** A change is passed to every effect. */
    void setSampleRate(float sampleRate);
    /** Linear fader gain, at least 0. */
    float gain() const { return gain_.load(std::memory_order_relaxed); }
    void setGain(float gain);
    /** -1 (left) .. 1 (right). */
    float pan() const { return pan_.load(std::memory_order_relaxed); }
    void setPan(float pan);
    bool mute() const { return mute_.load(std::memory_order_relaxed); }
    void setMute(bool mute);
    /** Gain and pan jump to their targets (no ramp in the next block). */
    void applyBusGainChanges();
    /** Passed to every effect (tempo-synced parameters). */
    void setTempo(float tempo);
    void setBeat(double beat);

    // Buffer

    /** Not audio thread. Grows both channels to `frames` if smaller (new part cleared). */
    void allocateBufferForLength(uint32_t frames);
    /** Frames per channel. */
    uint32_t bufferAllocated() const { return bufferAllocated_; }
    /** Channel 0 or 1 for writing its first `framesToWrite` frames (the default: all of
        them), which the next clear zeroes; nullptr for others. */
    float* getBufferForChannel(uint32_t channel, uint32_t framesToWrite = UINT32_MAX);
    /** Channel 0 or 1 for reading; nullptr for others. */
    const float* getBufferForChannel(uint32_t channel) const;
    /** Audio thread, at the start of the render cycle (the router's locks order it before
        every writer). Zeroes both channels and marks the bus empty. */
    void clearBuffer();
    /** Audio thread. Adds buffer * factor into channel 0 or 1 (others ignored), at most
        bufferAllocated() frames, and marks the bus not empty. */
    void addBuffer(const float* buffer, uint32_t length, float factor, uint32_t channel);
    /** Audio thread. addBuffer of a left and a right buffer, under one hold of the lock. */
    void addStereoBuffer(const float* left, const float* right, uint32_t length, float factor);
    /** Audio thread. Adds a mono block spread to both channels with a gain (ramp) and pan
        factors (addMonoSpreadWithGain), under one hold of the lock, and marks the bus not empty. */
    void addMonoSpread(const float* mono, uint32_t length, float start, float end, bool ramp, float panLeft,
                       float panRight);
    /** Audio thread. Lets `add(left, right, n)` add into the first n = min(length,
        bufferAllocated()) frames of both channels under one hold of the lock, and marks the
        bus not empty. */
    template <typename Add> void addInPlace(uint32_t length, Add&& add) {
        if (length == 0) return;
        platform::SemaphoreGuard guard(bufferLock_);
        const uint32_t n = std::min(length, bufferAllocated_);
        raiseUsedFrames(n);
        add(buffer_[0].get(), buffer_[1].get(), n);
        setBufferEmpty(false);
    }
    /** Copies min(length, bufferAllocated()) frames of channel 0 or 1 out. */
    void copyBufferChannel(uint32_t channel, float* out, uint32_t length);
    /** Nothing was added since the last clear. */
    bool bufferEmpty() const { return bufferEmpty_.load(std::memory_order_relaxed); }
    void setBufferEmpty(bool empty) { bufferEmpty_.store(empty, std::memory_order_relaxed); }

    // Effect chain (main thread; edits wait for the chain to finish processing)

    uint16_t getEffectCount() const;
    /** nullptr out of range. */
    std::shared_ptr<SNEffectTemplate> getEffectAtIndex(uint16_t index) const;
    bool isEffectPreFaderAtIndex(uint16_t index) const;
    /** Dynamic type of the effect at the index; nullptr out of range. */
    const std::type_info* getEffectClassAtIndex(uint16_t index) const;
    /** -1 when absent. */
    int16_t getIndexOfEffect(const SNEffectTemplate* effect) const;
    bool hasEffect(const SNEffectTemplate* effect) const;
    void addEffect(std::shared_ptr<SNEffectTemplate> effect);
    /** Ignores nullptr and effects already in the chain; hands over the bus's sample rate;
        an index beyond the chain appends. */
    void insertEffect(std::shared_ptr<SNEffectTemplate> effect, uint16_t index);
    /** Inside the chain: replace swaps in place, else inserts there; at or beyond the end
        appends. nullptr with replace removes the effect at an index inside the chain. */
    void setEffect(std::shared_ptr<SNEffectTemplate> effect, uint16_t index, bool replace);
    void moveEffectFromIndex(uint16_t from, uint16_t to);
    /** Adds the effect to `target`, then removes it here. */
    void moveEffect(const std::shared_ptr<SNEffectTemplate>& effect, SNBus* target);
    /** Replaces this chain by the other bus's effect objects themselves (shared). */
    void copyEffectsFromBus(const SNBus* other);
    std::vector<std::shared_ptr<SNEffectTemplate>> copyEffectsToArray() const;
    void removeEffect(const SNEffectTemplate* effect);
    void removeEffectAtIndex(uint16_t index);
    void removeAllEffects();
    /** Removes every effect and hands them to the caller, to be let go of outside the caller's locks. */
    [[nodiscard]] std::vector<std::shared_ptr<SNEffectTemplate>> takeAllEffects();
    void countPrePostFaderEffects();
    /** Sorts the chain with a comparison answering -1, 0 or 1 (stable). */
    void sortEffects(const std::function<int(const SNEffectTemplate&, const SNEffectTemplate&)>& compare);
    /** clear() of every effect; while the engine is idle or resuming. */
    void clearEffectBuffers();
    /** Every effect is silent (also for an empty chain). */
    bool isSilent() const;

    // Sends (main thread)

    uint16_t getOutputCount() const;
    /** The send record to `target`, or nullptr; valid until the send list changes. */
    SNBusFeed* getBusFeedOfOutput(const SNBus* target);
    /** Whether this bus sends to `target` directly or, with `recursive`, through other
        buses; false for nullptr and for the bus itself. */
    bool hasOutputBus(const SNBus* target, bool recursive) const;
    /** The existing record, or a new one with level 1.0 and enabled. nullptr for a nullptr
        target, for this bus and for a target that already sends back here (a cycle).
        Callers on several threads at once still make one record per target and no cycle. */
    SNBusFeed* addOutputBus(std::shared_ptr<SNBus> target);
    void removeOutputBus(const SNBus* target);
    /** Removes the sends to every target for which `gone` answers true, under one hold of the lock. */
    void removeOutputBusesIf(const std::function<bool(const SNBus*)>& gone);
    void removeAllOutputs();
    /** Replaces the sends by copies of the other bus's records, except those that would
        send to this bus or close a cycle. */
    void copyOutputsFromBus(const SNBus* other);
    std::vector<SNBusFeed> copyOutputsToArray() const;

    // Rendering and metering (audio thread)

    /** Audio thread. Effects, fader, metering and sends for one block of `frames`. */
    void render(uint32_t frames);
    /** Audio thread. Runs the enabled effects whose preFader() equals `preFader`. */
    void processEffectsPreFader(bool preFader, uint32_t frames);
    /** Audio thread. Clips both channels to -limit..limit unless empty or muted. */
    void clipTo(float limit, uint32_t frames);
    /** Audio thread. Holds the peak of each channel and sets its sticky clip flag above 1.0. */
    void calculateLevels(uint32_t frames);
    void resetLevels();
    void resetClipping();
    /** Peak levels since the last reset (left, right). */
    std::array<float, 2> levels() const;
    /** Sticky clip flags (left, right). */
    std::array<bool, 2> clipping() const;
    bool levelMetering() const { return levelMetering_.load(std::memory_order_relaxed); }
    void setLevelMetering(bool v) { levelMetering_.store(v, std::memory_order_relaxed); }
    /** Measure before the fader instead of after it. */
    bool levelMeteringPreFader() const { return levelMeteringPreFader_.load(std::memory_order_relaxed); }
    void setLevelMeteringPreFader(bool v) { levelMeteringPreFader_.store(v, std::memory_order_relaxed); }

    std::string description() const;

private:
    /** Render thread, like every writer of the buffer: a plain load and store suffice. */
    void raiseUsedFrames(uint32_t frames) {
        if (frames > usedFrames_.load(std::memory_order_relaxed))
            usedFrames_.store(frames, std::memory_order_relaxed);
    }
    // The steps of render(); the caller holds bufferLock_ (and outputsLock_ before it for sends).
    void applyFaderLocked(uint32_t n);
    void calculateLevelsLocked(uint32_t n);
    void sendToOutputsLocked(uint32_t n);
    /** Metering and fader (or the silence of a closed fader). */
    void faderStageLocked(uint32_t n);
    /** Metering after the fader and the sends, unless the bus is empty. */
    void sendStageLocked(uint32_t n);
    /** Caller holds effectRenderLock_ and bufferLock_. */
    void processEffect(SNEffectTemplate& effect, uint32_t n);
    void insertEffectLocked(std::shared_ptr<SNEffectTemplate> effect, uint16_t index);
    void removeEffectAtIndexLocked(uint16_t index);
    /** Also notes each insert's class, which the render loop asks for. */
    void countPrePostFaderEffectsLocked();
    std::vector<std::shared_ptr<SNBus>> outputTargets() const;

    uint8_t renderOrder_ = 0;
    float sampleRate_;
    std::atomic<float> gain_{1.0f};
    std::atomic<float> realGain_{1.0f};
    std::atomic<float> realGainDest_{1.0f};
    std::atomic<float> pan_{0.0f};
    std::atomic<float> realPan_{0.0f};
    std::atomic<bool> mute_{false};

    std::vector<SNBusFeed> outputs_; // guarded by outputsLock_
    mutable platform::Semaphore outputsLock_{1};

    std::vector<std::shared_ptr<SNEffectTemplate>> effects_; // guarded by effectsLock_ + effectRenderLock_
    mutable platform::Semaphore effectsLock_{1};
    mutable platform::Semaphore effectRenderLock_{1};
    std::atomic<bool> preFaderEffectsExist_{false};
    std::atomic<bool> postFaderEffectsExist_{false};
    // Per slot of effects_ (same guard): an inter-app insert, a hosted unit.
    enum EffectKind : uint8_t { kOtherEffect = 0, kInterAppEffect = 1, kHostedEffect = 2 };
    std::vector<EffectKind> effectKinds_;

    std::unique_ptr<float[]> buffer_[2]; // bufferAllocated_ samples each; guarded by bufferLock_
    uint32_t bufferAllocated_ = 0;
    // High-water mark of written frames since the last clear; render thread.
    std::atomic<uint32_t> usedFrames_{0};
    std::atomic<bool> bufferEmpty_{true};
    mutable platform::Semaphore bufferLock_{1};

    std::atomic<bool> levelMetering_{false};
    std::atomic<bool> levelMeteringPreFader_{false};
    std::atomic<float> levels_[2] = {0.0f, 0.0f};
    std::atomic<bool> clipping_[2] = {false, false};
};

} // namespace tonaro

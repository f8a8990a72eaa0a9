#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** One delay line per channel with feedback and a blend of each slot with its previous
    content; with frequency and feedback 0 a plain delay. The lines are sized by the
    setters (duration, sample rate) on their own thread and swapped in under the comb's
    own lock, which the audio thread holds for a whole block: rendering never allocates. */
class SNComb : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 1;

    SNComb();
    ~SNComb() override;

    uint32_t getId() const override { return kTypeId; }

    /** 0..1 (clamped). */
    float feedback() const { return feedback_.load(std::memory_order_relaxed); }
    void setFeedback(float feedback);
    /** Hz, 0 to half the sample rate (clamped): sets the slot blend. */
    float frequency() const { return frequency_.load(std::memory_order_relaxed); }
    void setFrequency(float frequency);
    /** Delay in seconds; values not above 0 are ignored. A change resizes and clears the lines. */
    float duration() const { return duration_.load(std::memory_order_relaxed); }
    void setDuration(float seconds);
    /** Scale the delayed sample by the feedback before it is heard. */
    bool firstPoleReduced() const { return firstPoleReduced_.load(std::memory_order_relaxed); }
    void setFirstPoleReduced(bool v) { firstPoleReduced_.store(v, std::memory_order_relaxed); }
    /** 1 or 2; the next block starts from cleared lines. */
    void setChannels(uint8_t channels);
    void setSampleRate(float sampleRate) override;

    /** Line length in samples (0: no line). */
    uint32_t bufferLength() const;
    uint32_t bufferCursor() const;

    /** Audio thread. Blend coefficients. */
    void update() override;
    void clear() override;
    /** Audio thread. renderBuffer(buffer, length, true). */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Audio thread. Feeds the lines with the block; with `output` the block becomes the
        dry/wet mix of input and delayed signal. */
    void renderBuffer(float** buffer, uint32_t length, bool output);
    /** Audio thread. out = (line + in) * factor from the cursor on; lines and cursor stay. */
    void addDelayBufferAndBuffer(float** input, float** output, float factor, uint32_t length);
    bool isSilent() override;

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override;
    /** Copies the comb's own parameters into `c`. */
    void copyCombParams(SNComb& c) const;

private:
    static constexpr uint8_t kMaxLines = 2;

    /** Resizes the lines to duration × sample rate (allocating outside the lock). */
    void resizeLines();
    void renderChannel(float* samples, float* line, uint32_t length, float gDry, float gWet, float dryStep,
                       float wetStep, bool output);

    std::atomic<float> feedback_{0.0f};
    std::atomic<float> frequency_{0.0f};
    std::atomic<float> duration_{0.0f};
    std::atomic<bool> firstPoleReduced_{false};

    mutable std::recursive_mutex lock_; // the comb's own lock: render, line swap, channel change
    std::unique_ptr<float[]> lines_;    // kMaxLines lines of bufferLength_ samples; guarded by lock_
    uint32_t bufferLength_ = 0;         // guarded by lock_
    uint32_t bufferCursor_ = 0;         // guarded by lock_
    uint8_t renderedChannels_ = 0;      // channels of the last block; guarded by lock_
    bool requireSilenceCheck_ = false;  // guarded by lock_
    float c1_ = 0.0f;                   // audio thread
    float c2_ = 1.0f;
};

} // namespace tonaro

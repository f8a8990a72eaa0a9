#pragma once

#include <atomic>
#include <cstdint>

#include "Model/Effects/SNDravikBuffer.h"
#include "Model/Effects/SNDravikDelayTiming.h"
#include "Model/Effects/SNDravikSilenceCount.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

class SNDravikMixRamp;

/** Base of the stereo and the long delay: damped lines whose time is free or a note value at
    the song tempo, split by a balance; the parameters, their stream, the line memory, the
    dry/wet law's bookkeeping and the silence count. The members render the lines. */
class SNDravikEchoTemplate : public SNEffectTemplate {
public:
    /** Silent when disabled, with wet 0, or after its tail of silence. */
    bool isSilent() override;
    /** Not audio thread. Reserves the line for the rate first. */
    void setSampleRate(float sampleRate) override;
    /** Audio thread. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Audio thread. */
    void update() override;
    /** Audio thread. Empties the line. */
    void clear() override;
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

    /** Beats per minute; a value not above 0 stores 120. Recomputes the delays at once. */
    void setTempo(float tempo) override;
    float tempo() const { return timing_.tempo(); }
    /** The time is a note value. */
    bool sync() const { return sync_.load(std::memory_order_relaxed); }
    void setSync(bool value);
    float time() const { return time_.load(std::memory_order_relaxed); }
    void setTime(float value);
    /** Brightness of the repeats, 1 undamped; takes effect at once. */
    float damp() const { return damp_.load(std::memory_order_relaxed); }
    void setDamp(float value);
    /** Amount fed back; takes effect at once. */
    float feedback() const { return feedback_.load(std::memory_order_relaxed); }
    void setFeedback(float value);
    /** Above 0.5 shortens the right time, below the left. */
    float balance() const { return balance_.load(std::memory_order_relaxed); }
    void setBalance(float value);

protected:
    /** `lines`: interleaved lines of 10 s; `freeSeconds`: the longest free time. */
    SNDravikEchoTemplate(int lines, float freeSeconds, float feedback);

    /** The feedback gain of the 0..1 setting. */
    virtual float feedbackGain(float feedback) const = 0;
    /** Audio thread. Resets the member's own states at a clear. */
    virtual void clearStates() = 0;
    /** Audio thread. Renders a block through the ready line from `pos_` on; answers whether
        input and output stayed silent. */
    virtual bool renderLines(float* left, float* right, uint32_t length, SNDravikMixRamp& mix) = 0;

    static constexpr float kSilentLevel = 1e-10f; // squared output

    SNDravikDelayTiming timing_;
    std::atomic<float> fbk_{0.0f};
    std::atomic<float> hidamp_{1.0f};
    std::atomic<int32_t> delmax_{9}; // no rate gives it, so the first clear sizes the line
    // Audio thread.
    SNDravikBuffer del_;
    int32_t pos_ = 0;
    float denorm_;

private:
    int32_t lineFrames(float sampleRate) const;
    void reserveLine(float sampleRate);
    void updateTime();
    void updateFeedback();
    void updateDamp();

    const int lines_;
    std::atomic<bool> sync_{true};
    std::atomic<float> time_{0.5f};
    std::atomic<float> damp_{1.0f};
    std::atomic<float> feedback_;
    std::atomic<float> balance_{0.5f};
    SNDravikSilenceCount silence_;
};

} // namespace tonaro

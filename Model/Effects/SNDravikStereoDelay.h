#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikBuffer.h"
#include "Model/Effects/SNDravikDelayTiming.h"
#include "Model/Effects/SNDravikSilenceCount.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Stereo echo: a damped delay line per side, fed back straight (feedback above 0.5) or
    crossed (ping-pong, below 0.5); the time is free up to 1.5 s or a note value at the song
    tempo, and the balance shortens one side. */
class SNDravikStereoDelay final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 17;

    SNDravikStereoDelay();

    uint32_t getId() const override { return kTypeId; }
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
    /** Below 0.5 crossed, above straight; takes effect at once. */
    float feedback() const { return feedback_.load(std::memory_order_relaxed); }
    void setFeedback(float value);
    /** Above 0.5 shortens the right time, below the left. */
    float balance() const { return balance_.load(std::memory_order_relaxed); }
    void setBalance(float value);

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override { return std::make_shared<SNDravikStereoDelay>(); }

private:
    void reserveLine(float sampleRate);
    void updateTime();
    void updateFeedback();
    void updateDamp();
    template <bool Stereo> void process(float** buffer, uint32_t length);

    std::atomic<bool> sync_{true};
    std::atomic<float> time_{0.5f};
    std::atomic<float> damp_{1.0f};
    std::atomic<float> feedback_{0.75f};
    std::atomic<float> balance_{0.5f};
    // Derived; the atomic ones are also written by the setters.
    SNDravikDelayTiming timing_;
    std::atomic<float> fbk_{0.0f};
    std::atomic<float> hidamp_{1.0f};
    std::atomic<int32_t> delmax_{9};
    // Audio thread.
    SNDravikBuffer del_;
    int32_t pos_ = 0;
    float damp0_ = 0.0f;
    float damp1_ = 0.0f;
    float denorm_;
    SNDravikSilenceCount silence_;
};

} // namespace tonaro

#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikBuffer.h"
#include "Model/Effects/SNDravikFractionalDelay.h"
#include "Model/Effects/SNDravikSilenceCount.h"
#include "Model/Effects/SNDravikTapFade.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Hall reverb: a pre-delay, input low- and high-pass, a diffuser of four all-pass stages
    and six damped comb lines with negative feedback, three for each side. */
class SNDravikHallReverb final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 1;
    static constexpr int kCombs = 6;

    SNDravikHallReverb();

    uint32_t getId() const override { return kTypeId; }
    /** Silent when disabled, with wet 0, or once input and tail have died away. */
    bool isSilent() override;
    /** Not audio thread. Reserves the lines for the rate first. */
    void setSampleRate(float sampleRate) override;
    /** Audio thread. Renders also with dryWet 0. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Audio thread. */
    void update() override;
    /** Audio thread. Empties all lines. */
    void clear() override;
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

    /** Decay: the comb feedback. */
    float time() const { return time_.load(std::memory_order_relaxed); }
    void setTime(float value);
    /** Up to 0.399 s. A change cross-fades to the new time; the reverb keeps sounding. */
    float preDelay() const { return preDelay_.load(std::memory_order_relaxed); }
    void setPreDelay(float value);
    /** Brightness of the decay, 1 brightest. */
    float damp() const { return damp_.load(std::memory_order_relaxed); }
    void setDamp(float value);
    /** Corner of the input high-pass. */
    float lowEq() const { return lowEq_.load(std::memory_order_relaxed); }
    void setLowEq(float value);
    /** Corner of the input low-pass. */
    float highEq() const { return highEq_.load(std::memory_order_relaxed); }
    void setHighEq(float value);

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikHallReverb>();
    }

private:
    static constexpr int kDiffusers = 4;

    void reserveLines(float sampleRate);
    bool linesReady();
    template <bool Stereo> void process(float** buffer, uint32_t length);

    std::atomic<float> time_{0.5f};
    std::atomic<float> preDelay_{0.3f};
    std::atomic<float> damp_{0.7f};
    std::atomic<float> lowEq_{0.3f};
    std::atomic<float> highEq_{0.7f};
    // Audio thread.
    SNDravikBuffer pre_; // 4 x delmax
    int32_t prepos_ = 0, predel_ = 0;
    SNDravikTapFade preTap_;
    bool preTapCleared_ = true; // the next block takes the pre-delay at once
    SNDravikBuffer del_; // diffuser
    int32_t pos_ = 0;
    SNDravikBuffer comb_[kCombs];
    float d_[kCombs] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    int32_t delmax_ = 0;
    float rtim_ = 0.0f, dampFactor_ = 0.0f;
    // The delays of 44.1 kHz in seconds: the diffuser's stages with their parts of its ring,
    // and the comb lines.
    SNDravikFractionalDelay diffuser_[kDiffusers];
    SNDravikFractionalDelay combDelay_[kCombs];
    float lpf_ = 0.0f, lpfbuf_ = 0.0f, hpf_ = 0.0f, hpfbuf_ = 0.0f;
    float denorm_;
    SNDravikSilenceCount silence_;
};

} // namespace tonaro

#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikBuffer.h"
#include "Model/Effects/SNDravikSilenceCount.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Gated reverb: after a diffuser of four all-pass stages, four comb lines with unit
    feedback take the difference between the diffused signal and a copy delayed by the gate
    time; the gate time being a whole multiple of every comb delay, each echo train stops
    after it. A change of any parameter empties the reverb at the next block. */
class SNDravikNonLinearReverb final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 20;

    SNDravikNonLinearReverb();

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

    /** Diffuser size, comb spacing and gate time (50 to 500 ms). */
    float time() const { return time_.load(std::memory_order_relaxed); }
    void setTime(float value);
    float lowEq() const { return lowEq_.load(std::memory_order_relaxed); }
    void setLowEq(float value);
    float highEq() const { return highEq_.load(std::memory_order_relaxed); }
    void setHighEq(float value);

    /** Audio thread. The gate time in units of 2520 frames. */
    int32_t rmax() const { return rmax_; }

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikNonLinearReverb>();
    }

private:
    static constexpr int kCombs = 4;
    static constexpr int kDiffusers = 4;

    void reserveLines(float sampleRate);
    bool linesReady();
    void updateTime();
    void updateLowEq();
    void updateHighEq();
    template <bool Stereo> void process(float** buffer, uint32_t length);

    std::atomic<float> time_{0.5f};
    std::atomic<float> lowEq_{0.5f};
    std::atomic<float> highEq_{0.75f};
    // Audio thread.
    SNDravikBuffer del_; // diffuser
    int32_t edelmax_ = 0, epos_ = 0;
    float emax_ = 0.0f;
    SNDravikBuffer gate_; // the diffused signal delayed by the gate time
    SNDravikBuffer comb_[kCombs];
    int32_t rdelmax_ = 0, rpos_ = 0;
    int32_t rmax_ = 1;
    float lpf_ = 0.0f, lpfF_ = 0.0f, hpf_ = 0.0f, hpfF_ = 0.0f;
    float denorm_;
    SNDravikSilenceCount silence_;
};

} // namespace tonaro

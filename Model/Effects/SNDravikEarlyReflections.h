#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikBuffer.h"
#include "Model/Effects/SNDravikFractionalDelay.h"
#include "Model/Effects/SNDravikSilenceCount.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Early reflections: five all-pass stages in one ring after an input low- and high-pass;
    the last two run in parallel, one for each side. */
class SNDravikEarlyReflections final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 21;

    SNDravikEarlyReflections();

    uint32_t getId() const override { return kTypeId; }
    /** Silent when disabled, with wet 0, or once input and reflections have died away. */
    bool isSilent() override;
    /** Not audio thread. Reserves the ring for the rate first. */
    void setSampleRate(float sampleRate) override;
    /** Audio thread. Renders also with dryWet 0. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Audio thread. */
    void update() override;
    /** Audio thread. Empties the ring. */
    void clear() override;
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

    /** Room size and diffusion. */
    float time() const { return time_.load(std::memory_order_relaxed); }
    void setTime(float value);
    float lowEq() const { return lowEq_.load(std::memory_order_relaxed); }
    void setLowEq(float value);
    float highEq() const { return highEq_.load(std::memory_order_relaxed); }
    void setHighEq(float value);

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikEarlyReflections>();
    }

private:
    static constexpr int kTaps = 6;

    void reserveRing(float sampleRate);
    void updateTime();
    void updateLowEq();
    void updateHighEq();
    template <bool Stereo> void process(float** buffer, uint32_t length);

    std::atomic<float> time_{0.5f};
    std::atomic<float> lowEq_{0.5f};
    std::atomic<float> highEq_{0.75f};
    // Audio thread.
    SNDravikBuffer del_;
    int32_t delmax_ = 0, pos_ = 0;
    SNDravikFractionalDelay stage_[kTaps - 1]; // the stages' delays, their parts of the ring
    float diff_ = 0.0f;
    float lpf_ = 0.0f, lpfbuf_ = 0.0f, hpf_ = 0.0f, hpfbuf_ = 0.0f;
    float denorm_;
    SNDravikSilenceCount silence_;
};

} // namespace tonaro

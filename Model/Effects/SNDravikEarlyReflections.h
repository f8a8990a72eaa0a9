#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikBuffer.h"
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
    // The stages' parts of the ring and their delays: whole ones are read as they are, others
    // `stageWhole_` frames back through a first-order all-pass of coefficient `stageEta_` for
    // the remaining 0.5 to 1.5 frames, which keeps each stage an all-pass.
    int32_t stageFrames_[kTaps - 1] = {3, 2, 7, 10, 9};
    int32_t stageWhole_[kTaps - 1] = {3, 2, 7, 10, 9};
    bool stageInterpolated_[kTaps - 1] = {};
    float stageEta_[kTaps - 1] = {};
    float stageState_[kTaps - 1] = {}; // the interpolators' last outputs
    float diff_ = 0.0f;
    float lpf_ = 0.0f, lpfbuf_ = 0.0f, hpf_ = 0.0f, hpfbuf_ = 0.0f;
    float denorm_;
    SNDravikSilenceCount silence_;
};

} // namespace tonaro

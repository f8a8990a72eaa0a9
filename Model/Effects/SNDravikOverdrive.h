#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Overdrive: a biased square-law curve with a soft top, its DC removed by a follower per
    channel. It mixes with the levels of the previous block, so a mix change is heard one
    block later. Parameters are 0..1; the output gain glides over a block. */
class SNDravikOverdrive final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 7;

    SNDravikOverdrive();

    uint32_t getId() const override { return kTypeId; }
    /** Audio thread. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Audio thread. */
    void update() override;
    /** Audio thread. */
    void clear() override;
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

    /** Drive factor e^(3.5 drive): 1 to 33.1. */
    float drive() const { return drive_.load(std::memory_order_relaxed); }
    void setDrive(float value);
    float bias() const { return bias_.load(std::memory_order_relaxed); }
    void setBias(float value);
    /** Output factor outputGain^2. */
    float outputGain() const { return outputGain_.load(std::memory_order_relaxed); }
    void setOutputGain(float value);

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikOverdrive>();
    }

private:
    std::atomic<float> drive_{0.5f};
    std::atomic<float> bias_{0.5f};
    std::atomic<float> outputGain_{0.5f};
    // Audio thread.
    float realGain_ = 0.5f;
    float driveFactor_ = 1.0f;
    float biasFactor_ = 0.0f;
    float h_[2] = {0.0f, 0.0f}; // DC follower per channel
    float hf_ = 0.0f;
    float dc_ = 0.0f; // the shaper's output for a zero input
};

} // namespace tonaro

#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Bass and treble shelves with an output gain. Parameters are 0..1, 0.5 flat; a change glides
    over the next block. */
class SNDravikShelfEQ final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 3;

    SNDravikShelfEQ();

    uint32_t getId() const override { return kTypeId; }
    /** Audio thread. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Audio thread. */
    void update() override;
    /** Audio thread. */
    void clear() override;
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

    /** -12 dB at 0 to +12 dB at 1. */
    float outputGain() const { return outputGain_.load(std::memory_order_relaxed); }
    void setOutputGain(float value);
    /** Cut below 0.5, boost above. */
    float bass() const { return bass_.load(std::memory_order_relaxed); }
    void setBass(float value);
    /** Cut below 0.5, boost above. */
    float treble() const { return treble_.load(std::memory_order_relaxed); }
    void setTreble(float value);

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikShelfEQ>();
    }

private:
    std::atomic<float> outputGain_{0.5f};
    std::atomic<float> bass_{0.5f};
    std::atomic<float> treble_{0.5f};
    /** The output gain and both shelves' coefficients and gains. */
    struct Shelves {
        float gainFactor = 1.0f;
        float lF = 0.0f, lG = 0.0f;
        float hF = 0.0f, hG = 0.0f;
        bool operator==(const Shelves&) const = default;
    };
    /** Audio thread. One channel's block, the shelves moving from `from` to `to` when Glide. */
    template <bool Glide>
    void processChannel(float* x, uint32_t length, int channel, const Shelves& from, const Shelves& to, float dry,
                        float wet);

    // Audio thread.
    Shelves applied_; // what the last block ended with
    Shelves target_;  // from the parameters
    float l_[2] = {0.0f, 0.0f}; // low-pass state per channel
    float h_[2] = {0.0f, 0.0f}; // second low-pass, the treble band is its complement
    float denorm_;
};

} // namespace tonaro

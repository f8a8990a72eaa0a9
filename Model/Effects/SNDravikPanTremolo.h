#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikSilenceCount.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Pan and tremolo: a gain per side follows a shaped triangle LFO; shifting the right
    side's phase turns the tremolo into an auto-pan. The mix sets the depth. */
class SNDravikPanTremolo final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 22;

    SNDravikPanTremolo();

    uint32_t getId() const override { return kTypeId; }
    /** Silent when disabled, with wet 0, or after 50 ms of silent input. */
    bool isSilent() override;
    /** Audio thread. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Audio thread. */
    void update() override;
    /** Audio thread. The gains fade in from 0 after it. */
    void clear() override;
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

    float rate() const { return rate_.load(std::memory_order_relaxed); }
    void setRate(float value);
    /** Phase shift of the right gain, 1 = a full cycle. */
    float phase() const { return phase_.load(std::memory_order_relaxed); }
    void setPhase(float value);
    /** From a trapezoid (0) to a narrow pulse (1). */
    float shape() const { return shape_.load(std::memory_order_relaxed); }
    void setShape(float value);

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikPanTremolo>();
    }

private:
    void oscillatorStep(float m);

    std::atomic<float> rate_{0.8f};
    std::atomic<float> phase_{0.5f};
    std::atomic<float> shape_{0.5f};
    // Audio thread.
    int32_t K_ = 1;
    float lfo_ = 0.0f, dlfo_ = 0.0f;
    float phaseFactor_ = 0.0f, shapeFactor_ = 0.0f;
    float slope_ = 0.0f, ceiling_ = 0.0f, offset_ = 0.0f; // the gain curve of this block
    float l_ = 0.0f, r_ = 0.0f, dl_ = 0.0f, dr_ = 0.0f;
    SNDravikSilenceCount silence_;
};

} // namespace tonaro

#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikBuffer.h"
#include "Model/Effects/SNDravikSilenceCount.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Rotary speaker: a crossover splits the summed input; the treble, with a Doppler-shifted
    copy from a short modulated delay, passes a five-stage phaser per side that follows the
    horn; the bass is amplitude-modulated by the drum. Horn and drum speed up and brake
    smoothly toward the speed switch (stop, slow, fast). Works on two channels only. */
class SNDravikRotarySpeaker final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 23;

    SNDravikRotarySpeaker();

    uint32_t getId() const override { return kTypeId; }
    /** Silent when disabled, with wet 0, or after 10 ms of silent input. */
    bool isSilent() override;
    /** Not audio thread. Reserves the Doppler ring for the rate first. */
    void setSampleRate(float sampleRate) override;
    /** Audio thread. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Audio thread. */
    void update() override;
    /** Audio thread. The rotors start again from standstill. */
    void clear() override;
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

    /** Drive of the treble path; also lowers the wet level. */
    float dirt() const { return dirt_.load(std::memory_order_relaxed); }
    void setDirt(float value);
    /** Speed switch: trunc(2.9 rate) gives stop, slow or fast. */
    float rate() const { return rate_.load(std::memory_order_relaxed); }
    void setRate(float value);
    /** Angle of the right side ahead of the left, up to half a revolution. */
    float width() const { return width_.load(std::memory_order_relaxed); }
    void setWidth(float value);
    /** Treble tone corner, 200 to 2600 Hz. */
    float tone() const { return tone_.load(std::memory_order_relaxed); }
    void setTone(float value);
    /** Crossover, 200 to 2600 Hz. */
    float loHi() const { return loHi_.load(std::memory_order_relaxed); }
    void setLoHi(float value);
    /** Drum and horn speed, e^-1 to e^1 times the nominal speeds. */
    float speedLow() const { return speedLow_.load(std::memory_order_relaxed); }
    void setSpeedLow(float value);
    float speedHigh() const { return speedHigh_.load(std::memory_order_relaxed); }
    void setSpeedHigh(float value);
    /** Drum and horn acceleration, e^-2.3 to e^2.3 times the nominal. */
    float accelLow() const { return accelLow_.load(std::memory_order_relaxed); }
    void setAccelLow(float value);
    float accelHigh() const { return accelHigh_.load(std::memory_order_relaxed); }
    void setAccelHigh(float value);

    /** Audio thread. Horn and drum speeds: angle steps per rotor step of 32 frames (the
        horn turns 2 units per revolution, the drum 4). */
    float dlfo1() const { return dlfo1_; }
    float dlfo2() const { return dlfo2_; }

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikRotarySpeaker>();
    }

private:
    static constexpr int kStages = 5;

    /** One side's phaser. */
    struct Phaser {
        float coefficient = 0.0f, step = 0.0f;
        float stage[kStages] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        float run(float in);
    };

    static float workingRate(float sampleRate);
    void reserveRing(float sampleRate);
    void rotorStep();

    std::atomic<float> dirt_{0.5f};
    std::atomic<float> rate_{0.5f};
    std::atomic<float> width_{0.5f};
    std::atomic<float> tone_{0.5f};
    std::atomic<float> loHi_{0.5f};
    std::atomic<float> speedLow_{0.5f};
    std::atomic<float> speedHigh_{0.5f};
    std::atomic<float> accelLow_{0.5f};
    std::atomic<float> accelHigh_{0.5f};
    // Audio thread.
    SNDravikBuffer del_; // the Doppler ring and one guard float
    int32_t delmax_ = 0;
    int32_t delpos_ = 0, deltap_ = 0;
    float delfrac_ = 0.0f, delmod_ = 0.0f;
    float lfo1_ = 0.0f, lfo2_ = 0.0f;
    float dlfo1_ = 0.0f, dlfo2_ = 0.0f;
    float tlfo1_ = 0.0f, tlfo2_ = 0.0f;
    float ddlfo1_ = 0.0f, ddlfo2_ = 0.0f;
    int32_t instant_ = 2; // blocks that still take the target speeds at once
    int32_t K_ = 1;
    Phaser left_, right_;
    float phase_ = 0.0f, depth_ = 0.0f;
    float xf_ = 0.0f, xq_ = 1.0f, xl_ = 0.0f, xb_ = 0.0f; // crossover: frequency, damping, states
    float df_ = 0.0f, dq_ = 1.0f, d0_ = 0.0f, d1_ = 0.0f; // tone filter
    float designRatio_ = 1.0f; // coefficients are designed at 44.1 kHz and moved to the rate
    float lmod1_ = 0.0f, lmod2_ = 0.0f;
    float dirtFactor_ = 0.0f, widthFactor_ = 0.0f;
    float denorm_;
    SNDravikSilenceCount silence_;
};

} // namespace tonaro

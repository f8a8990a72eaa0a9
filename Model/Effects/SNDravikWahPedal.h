#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikTempoSync.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Wah pedal: a resonant filter per side whose frequency follows the pedal, the input
    envelope or an LFO that can follow the song position. Works on two channels only. */
class SNDravikWahPedal final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 26;

    SNDravikWahPedal();

    uint32_t getId() const override { return kTypeId; }
    /** Audio thread. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Audio thread. */
    void update() override;
    /** Audio thread. */
    void clear() override;
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;
    /** Beats per minute; a value not above 0 stores 120. */
    void setTempo(float tempo) override;
    /** Song position in beats, taken now. */
    void setBeat(double beat) override;
    float tempo() const { return tempoSync_.tempo(); }

    /** 0 "AUTO WAH" (envelope), 1 "PEDAL WAH", 2 "MOD WAH" (LFO); another value acts as 1. */
    int32_t mode() const { return mode_.load(std::memory_order_relaxed); }
    void setMode(int32_t value);
    /** The LFO follows the song position. */
    bool sync() const { return sync_.load(std::memory_order_relaxed); }
    void setSync(bool value);
    float pedal() const { return pedal_.load(std::memory_order_relaxed); }
    void setPedal(float value);
    /** Free: 0.05 to 20 Hz; synced: a note value. */
    float rate() const { return rate_.load(std::memory_order_relaxed); }
    void setRate(float value);
    float depth() const { return depth_.load(std::memory_order_relaxed); }
    void setDepth(float value);
    float resonance() const { return resonance_.load(std::memory_order_relaxed); }
    void setResonance(float value);
    /** Envelope speed and its pull on the LFO speed. */
    float tracking() const { return tracking_.load(std::memory_order_relaxed); }
    void setTracking(float value);

    /** The resonator's soft limit of a position p in 0..0.5, p - p^2 once a 44.1 kHz frame, as
        the step of a frame `ratio` such frames long. Shorter frames take the curve's fractional
        iterate (its series to p^5), so that 1 / ratio steps make the curve; longer ones the
        share `ratio` of the curve's change. At ratio 1 it is the curve. Any thread. */
    struct SoftLimit {
        float ratio = 1.0f;
        float a3 = 0.0f, a4 = 0.0f, a5 = 0.0f;

        static SoftLimit at(float ratio);
        float operator()(float p) const {
            if (ratio == 1.0f) return p - p * p;
            return p - p * p * (ratio - p * (a3 + p * (a4 + p * a5)));
        }
    };

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikWahPedal>();
    }

private:
    /** Resonator states of one side. */
    struct Side {
        float pos = 0.0f, vel = 0.0f, low = 0.0f;
    };

    /** Audio thread. The work of one control step: envelope, LFO and filter glide. */
    void controlStep(int32_t mode, float advance, float decay);
    float runSide(Side& side, float x, float m, float h) const;
    /** Audio thread. The resonator's coefficients at the rate from freq_ and resoFactor_. */
    void moveResonator();

    SNDravikTempoSync tempoSync_;
    std::atomic<bool> sync_{false};
    std::atomic<int32_t> mode_{0};
    std::atomic<float> pedal_{0.5f};
    std::atomic<float> rate_{0.5f};
    std::atomic<float> depth_{0.7f};
    std::atomic<float> resonance_{0.5f};
    std::atomic<float> tracking_{0.5f};
    // Audio thread.
    int32_t K_ = 1;
    float min_ = 0.0f, pedalFactor_ = 0.0f, max_ = 0.0f;
    float freq_ = 0.1f, smth_ = 0.0f; // in coefficients of 44.1 kHz
    float ratio_ = 1.0f;              // a frame at the rate in frames of 44.1 kHz
    int32_t controlFrames_ = 32;      // frames of a control step at the rate
    float energyScale_ = 1.0f;        // esum_ to the energy of 32 frames
    float glideDecay_ = 0.0f;         // envelope decay in modes 1 and 2
    float runFreq_ = 0.1f, runReso_ = 0.0f; // freq_ and resoFactor_ at the rate
    float depthFactor_ = 0.0f, resoFactor_ = 0.0f;
    float Hz_ = 1.0f, lfo_ = 0.0f, dlfo_ = 0.0f;
    float env_ = 0.0f, esum_ = 0.0f, elfo_ = 0.0f, erat_ = 0.0f;
    SoftLimit softLimit_;
    Side left_, right_;
    float hpfF_ = 0.0f;
    float syncX_ = 0.0f;
    float offs_ = 0.0f;
    float denorm_;
};

} // namespace tonaro

#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** A state-variable filter with low-pass, high-pass and band-pass outputs; the normalised
    cut-off maps exponentially from frequencyHzMin() up to a quarter of the sample rate.
    Setters store and flag an update; the audio thread recomputes the coefficients at the
    start of the next block. Takes no lock. */
class SNFilter final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 5;
    enum Type : int { LowPass = 0, HighPass = 1, BandPass = 2 };

    SNFilter();

    uint32_t getId() const override { return kTypeId; }

    int type() const { return type_.load(std::memory_order_relaxed); }
    /** 0..2; other values are ignored. A change also clears the filter state. */
    void setType(int type);
    /** Normalised cut-off 0..1 (clamped). */
    float frequency() const { return frequency_.load(std::memory_order_relaxed); }
    void setFrequency(float frequency);
    /** 0..1 (clamped). */
    float resonance() const { return resonance_.load(std::memory_order_relaxed); }
    void setResonance(float resonance);
    /** Cut-off in Hz at frequency 0; used from the next update. */
    float frequencyHzMin() const { return frequencyHzMin_.load(std::memory_order_relaxed); }
    void setFrequencyHzMin(float hz);
    /** 0..1 (clamped): scales resonance. */
    float resonanceScale() const { return resonanceScale_.load(std::memory_order_relaxed); }
    void setResonanceScale(float scale);
    /** Opens low- and high-pass fully and centres band-pass; resonance 0 (no update flag). */
    void resetFreqResToType();

    /** Audio thread. Coefficients of the last update. */
    float c1() const { return c1_; }
    float c2() const { return c2_; }
    float c3() const { return c3_; }

    void update() override;
    void clear() override;
    /** Audio thread. Filters each channel in place, mixed dry + wet. */
    void renderBuffer(float** buffer, uint32_t length) override;
    bool isSilent() override;
    /** Appends type (1 byte), frequency and resonance after the base's dry/wet. */
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override;

private:
    std::atomic<int> type_{LowPass};
    std::atomic<float> frequency_{0.0f};
    std::atomic<float> resonance_{0.0f};
    std::atomic<float> frequencyHzMin_{150.0f};
    std::atomic<float> resonanceScale_{0.85f};
    // Audio thread.
    float c1_ = 0.0f;
    float c2_ = 1.0f;
    float c3_ = 1.0f;
    std::array<float, 2> historyLow_{0.0f, 0.0f};
    std::array<float, 2> historyBand_{0.0f, 0.0f};
};

} // namespace tonaro

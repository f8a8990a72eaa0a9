#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikTempoSync.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Talk box: two formant resonators per side glide through a table of vowels, moved by an
    LFO (free or following the song position) and the input envelope. Works on two
    channels only. */
class SNDravikTalkBox final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 25;
    /** Vowel pairs the position runs through before it wraps. */
    static constexpr int32_t kVowelCycle = 18;

    SNDravikTalkBox();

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

    /** Starting vowel: 0 "OO", 1 "OU", 2 "AH", 3 "AA", 4 "EH", 5 "EE", 6 "ER", 7 "UH",
        8 "OH"; further values run on through the table. */
    int32_t vowel() const { return vowel_.load(std::memory_order_relaxed); }
    void setVowel(int32_t value);
    /** The LFO follows the song position. */
    bool sync() const { return sync_.load(std::memory_order_relaxed); }
    void setSync(bool value);
    float rate() const { return rate_.load(std::memory_order_relaxed); }
    void setRate(float value);
    /** LFO depth, none at 0.5. */
    float depth() const { return depth_.load(std::memory_order_relaxed); }
    void setDepth(float value);
    float attack() const { return attack_.load(std::memory_order_relaxed); }
    void setAttack(float value);
    float release() const { return release_.load(std::memory_order_relaxed); }
    void setRelease(float value);
    /** Envelope depth, none at 0.5. */
    float envAmount() const { return envAmount_.load(std::memory_order_relaxed); }
    void setEnvAmount(float value);

    /** Audio thread. The two resonator coefficients of the last control step (2 pi f / rate). */
    float formant1() const { return f1_; }
    float formant2() const { return f2_; }

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikTalkBox>();
    }

private:
    /** Resonator states of one side. */
    struct Side {
        float f1Pos = 0.0f, f1Vel = 0.0f, f2Pos = 0.0f, f2Vel = 0.0f, f2Out = 0.0f;
    };

    void controlStep(float advance);
    float runSide(Side& side, float x, float g, float f) const;

    SNDravikTempoSync tempoSync_;
    std::atomic<bool> sync_{false};
    std::atomic<int32_t> vowel_{0};
    std::atomic<float> rate_{0.5f};
    std::atomic<float> depth_{0.7f};
    std::atomic<float> attack_{0.7f};
    std::atomic<float> release_{0.2f};
    std::atomic<float> envAmount_{0.3f};
    // Audio thread.
    int32_t K_ = 1;
    float Hz_ = 1.0f, base_ = 0.0f;
    float lfomod_ = 0.0f, lfo_ = 0.0f, dlfo_ = 0.0f;
    float envmod_ = 0.0f, env_ = 0.0f, envs_ = 0.0f;
    float att_ = 0.0f, rel_ = 0.0f;
    float f1_ = 0.0f, f2_ = 0.0f;
    float iFs_ = 0.0f;
    Side left_, right_;
    float syncX_ = 0.0f;
    float denorm_;
};

} // namespace tonaro

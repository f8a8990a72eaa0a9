#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikBuffer.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Guitar-amplifier simulator: a clipped drive stage with an input filter, a two-tap cabinet
    comb, a two-section output filter and a tuned feedback line; eight amp models set the
    filter and cabinet coefficients. Stereo processes the channels apart, otherwise their
    average passes one chain. */
class SNDravikAmpSim final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 8;
    static constexpr int32_t kModelCount = 8;

    SNDravikAmpSim();

    uint32_t getId() const override { return kTypeId; }
    /** Silent when disabled, with wet 0, or when the last block produced nothing. */
    bool isSilent() override;
    /** Not audio thread. Reserves the lines for the rate first. */
    void setSampleRate(float sampleRate) override;
    /** Audio thread. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Audio thread. */
    void update() override;
    /** Audio thread. */
    void clear() override;
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

    /** 0 "AC", 1 "Vintage", 2 "2x12", 3 "4x12", 4 "Axis", 5 "Dark 1", 6 "Dark 2", 7 "Radio";
        another value keeps the coefficients of the previous model. */
    int32_t model() const { return model_.load(std::memory_order_relaxed); }
    void setModel(int32_t value);
    /** Drive factor e^(6 drive): 1 to 403. */
    float drive() const { return drive_.load(std::memory_order_relaxed); }
    void setDrive(float value);
    float feedback() const { return feedback_.load(std::memory_order_relaxed); }
    void setFeedback(float value);
    /** Treble tilt, flat at 0.5. */
    float treble() const { return treble_.load(std::memory_order_relaxed); }
    void setTreble(float value);
    /** Two channels apart (true) or their average through one chain. */
    bool stereo() const { return stereo_.load(std::memory_order_relaxed); }
    void setStereo(bool value);

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikAmpSim>();
    }

private:
    /** Filter states of one chain. */
    struct Chain {
        float outBand = 0.0f, outLow = 0.0f, outPrev = 0.0f, outBand2 = 0.0f, outLow2 = 0.0f;
        float inBand = 0.0f, inLow = 0.0f;
    };

    static float workingRate(float sampleRate);
    void reserveLines(float sampleRate);
    void retune();
    /** Audio thread. One chain's sample; `comb` is its cabinet line. */
    float runChain(Chain& chain, float* comb, float in, int32_t cpos, int32_t c1, int32_t c2,
                   float denorm) const;

    std::atomic<int32_t> model_{4};
    std::atomic<float> drive_{0.5f};
    std::atomic<float> feedback_{0.0f};
    std::atomic<float> treble_{0.5f};
    std::atomic<bool> stereo_{true};
    float pitch_ = 100.0f; // the pitch the feedback line is tuned to
    const float* curPitch_ = &pitch_;
    // Audio thread.
    Chain left_, right_;
    float lf_ = 0.0f, lq_ = 0.0f, ld_ = 0.0f, ldq_ = 1.0f; // output filter
    float hf_ = 0.0f, hq_ = 0.0f;             // input filter
    SNDravikBuffer comb_, COMB_;              // cabinet lines, left (or mono) and right
    int32_t cmax_ = 0, cpos_ = 0;
    int32_t cdel1_ = 0, cdel2_ = 0;
    float cmix1_ = 0.0f, cmix2_ = 0.0f;
    SNDravikBuffer fbk_; // feedback line
    float fbuf_ = 0.0f;
    int32_t fmax_ = 0, fpos_ = 0, fdel_ = 1;
    float oldPitch_ = 0.0f;
    float fback_ = 0.0f, ffrac_ = 0.0f, fblpf_ = 0.0f, fbfb_ = 0.0f;
    float treb_ = 0.0f;
    float Fs_ = 0.0f;
    float driveFactor_ = 1.0f;
    float denorm_;
    std::atomic<bool> isSilent_{false};
};

} // namespace tonaro

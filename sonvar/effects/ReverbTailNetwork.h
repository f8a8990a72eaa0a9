#pragma once
// The late reverb: four branches of six cascaded allpasses closed into a loop through a
// sum-and-difference matrix, with a three-band decay, slowly modulated first-order allpasses in
// the feedback and an optional chorusing delay in front of the branches.

#include <cstdint>

#include "sonvar/effects/DelayLines.h"

namespace Sonvar {

/** The level curve of the reverb's balances: 1 - 1.35 x^2 + 0.35 x^3 (1 at 0, 0 at 1). */
inline double reverbLevelCurve(double x) {
    return (1.0 - x) * (1.0 + x - 0.35 * x * x); // factored: exact at both ends
}

/** Built by `setSampleRate` (which allocates); everything else runs on the audio thread without
    allocating. Size and density changes made while live fade the tail out and back in over
    20 ms each; chorusing crossfades over 10 ms. */
class ReverbTailNetwork final {
public:
    static constexpr int32_t kBranches = 4;
    static constexpr int32_t kStages = 6;

    ReverbTailNetwork() { setSampleRate(44100.0); }

    /** Allocates and clears every line for `rate`; size and density 1, flat decay, chorusing
        off. The owner applies its parameters afterwards. */
    void setSampleRate(double rate);
    /** Audio thread: memories, positions, phases and fades cleared, lines kept. */
    void clear();

    void setTime(double t);
    void setLowTime(double l);
    void setHighTime(double h);
    /** First-order coefficients of the decay's crossovers. */
    void setLowFreq(double k) { kL_ = k; }
    void setHighFreq(double k) { kH_ = k; }
    void setRoomSize(double size);
    void setDensity(double density);
    void setShape(double shape);
    void setChorusing(bool on);
    void setChorusingDepth(double depth) { targetDepth_ = depth; }
    /** Phase increment of the chorusing modulation per control update. */
    void setChorusingRate(double increment) { phase2Increment_ = increment; }
    void setLive(bool on) { live_ = on; }

    bool chorusingEnabled() const { return chorusEnabled_; }
    /** A size or density change waits or fades. */
    bool changePending() const { return fading_ || changes_ != applied_; }
    /** The current chorusing depth jumps to its target. */
    void settleDepth() { depth_ = targetDepth_; }

    /** In place over `channels` (2: L, R; 4: L, R, Ls, Rs), then the block's end: change fades
        advance, denormal states are flushed. Audio thread. */
    template <int32_t Channels> void process(float* const* channels, int32_t count);

    int32_t stageDelay(int32_t branch, int32_t stage) const { return branches_[branch].delay[stage]; }
    double stageGain(int32_t stage) const { return gain_[stage]; }
    int32_t lineLength(int32_t branch) const { return branches_[branch].length; }
    double decayGain() const { return dT_; }
    double lowWeight() const { return dL_; }
    double highWeight() const { return dH_; }
    double middleWeight() const { return middleWeight_; }
    double endWeight() const { return endWeight_; }
    double sizeInUse() const { return size_; }
    bool fading() const { return fading_; }
    bool chorusCrossfading() const { return crossfading_; }
    double chorusDepth() const { return depth_; }

private:
    struct Branch {
        DelayLines lines; // kStages lines of `length`, one after the other
        int32_t length = 2;
        int32_t position = 0;
        int32_t delay[kStages] = {};
        float middle = 0.0f;
        float end = 0.0f;
    };
    struct FirstOrder {
        float x1 = 0.0f;
        float y1 = 0.0f;
    };

    void computeDelays();
    void computeGains(double density);
    void recomputeDecay();
    void controlUpdate();
    void endBlock();
    float runBranch(Branch& branch, float input, float fade);
    float chorusRead(int32_t line, double position) const;

    double rate_ = 44100.0;     // as set
    double ratePrime_ = 44100.0; // raised to at least 32000
    Branch branches_[kBranches];
    double gain_[kStages] = {};

    DelayLines chorusLines_;
    int32_t chorusLength_ = 3;
    int32_t chorusPosition_ = 0;
    double posA_ = 0.0, posB_ = 0.0, stepA_ = 0.0, stepB_ = 0.0;
    double depth_ = 0.25, targetDepth_ = 0.25;
    bool chorusEnabled_ = false;
    bool crossfading_ = false;
    double crossRamp_ = 0.0, crossStep_ = 0.0, crossA_ = 0.0, crossB_ = 1.0;

    float fb_[kBranches] = {};
    double c1_ = 0.0, c2_ = 0.0, stepC1_ = 0.0, stepC2_ = 0.0;
    FirstOrder allpass_[kBranches];

    double T_ = 0.5, L_ = 0.5, H_ = 0.5;
    double dT_ = 0.35, dL_ = 0.0, dH_ = 0.0;
    double kL_ = 0.0, kH_ = 0.0;
    FirstOrder low_[kBranches], high_[kBranches];
    double middleWeight_ = 0.0, endWeight_ = 0.0;

    double phase1_ = 0.0, phase1Increment_ = 0.0, phase2_ = 0.0, phase2Increment_ = 0.0;
    int32_t updateCounter_ = -1;

    double size_ = 1.0, requestedSize_ = 1.0, density_ = 1.0, requestedDensity_ = 1.0;
    uint32_t changes_ = 0, applied_ = 0;
    bool fading_ = false;
    bool fadingIn_ = false;
    double fadeRamp_ = 0.0, fadeStep_ = 0.0, fadeA_ = 1.0, fadeB_ = 0.0;
    bool live_ = false;
};

extern template void ReverbTailNetwork::process<2>(float* const*, int32_t);
extern template void ReverbTailNetwork::process<4>(float* const*, int32_t);

} // namespace Sonvar

#pragma once
// Turns the reverb's user settings into the network's layout and coefficients.

#include <array>
#include <cstddef>
#include <cstdint>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

class Worker;

/** Decay time, size, density, seed, damping, hold and diffusion become a ring length, tap
    positions, output weights and per-tap shelf coefficients, handed to the engine. Each setter
    stores only a changed value (unless said otherwise). Called between processed chunks. */
class Planner {
public:
    static constexpr int32_t kMaxTaps = 128;
    static constexpr int32_t kMaxDensity = kMaxTaps / 2;
    static constexpr int32_t kRingCapacity = 0x480000;
    static constexpr float kRampSeconds = 0.02f;
    /** The longest mean tap spacing the reverb's size control reaches, ms. */
    static constexpr float kLargestSizeMs = 192.0f;

    /** The float tables per tap, in this order. */
    enum Table : int32_t { kGain1 = 0, kZero1, kPole1, kGain2, kZero2, kPole2, kWeightA, kWeightB, kFloatTables };

    /** `engine` (not owned, may be null) gets the first layout at once. */
    Planner(Worker* engine, float sampleRate);
    virtual ~Planner() = default;

    /** Not on the audio thread. Stores the rate; the engine makes room for the largest layout
        of a higher rate. */
    virtual void setSampleRate(float rate);
    virtual float getSampleRate() { return sampleRate; }
    /** Empties the engine's ring, unless hold is on. */
    virtual void clear();
    /** Mean tap spacing in ms. */
    virtual void setSize(float ms);
    virtual float getSize() { return size; }
    /** Tap pairs, clamped to 1..64. */
    virtual void setDensity(int32_t pairs);
    virtual int32_t getDensity() { return tapCount / 2; }
    virtual void setSeed(int32_t seed);
    virtual int32_t getSeed() { return seed; }
    /** ms for a 60 dB decay. */
    virtual void setDecayTime(float ms);
    virtual float getDecayTime() { return decayTime; }
    virtual void setLowFreq(float hz);
    virtual float getLowFreq() { return lowFreq; }
    virtual void setLowDecayRatio(float ratio);
    virtual float getLowDecayRatio() { return lowDecayRatio; }
    /** Ignores values of 0 and below. */
    virtual void setHighFreq(float hz);
    virtual float getHighFreq() { return highFreq; }
    virtual void setHighDecayRatio(float ratio);
    virtual float getHighDecayRatio() { return highDecayRatio; }
    /** Recomputes filters and gains also while hold is on. */
    virtual void setHold(bool on);
    virtual bool getHold() { return hold; }
    /** Stored on every call; the all-pass coefficient goes to the engine. */
    virtual void setDiffusionFreq(float hz);
    virtual float getDiffusionFreq() { return diffusionFreq; }
    /** New ring length, positions and weights; the engine is cleared and fades in. */
    virtual void rebuildLayout();
    virtual void updateFilters(float rampSeconds);
    virtual void updateGains(float rampSeconds);

    /** The ring length of a layout: trunc(rate x size x taps / 1000 + 0.5), at least `taps`,
        the next prime from 4 on, then capped at kRingCapacity. */
    static int32_t ringLengthFor(float rate, float sizeMs, int32_t taps);
    /** The ring the largest size and density need at the rate. */
    static int32_t largestRingFor(float rate) { return ringLengthFor(rate, kLargestSizeMs, kMaxTaps); }

    int32_t ringLength() const { return ringLength_; }
    int32_t taps() const { return tapCount; }
    /** The tap whose output tap `tap` reads. */
    int32_t nextTapOf(int32_t tap) const { return nextTap[size_t(tap)]; }
    int32_t positionOf(int32_t tap) const { return tapPosition[size_t(tap)]; }
    float valueAt(Table table, int32_t tap) const { return tables[size_t(table)][size_t(tap)]; }

protected:
    /** The four-word generator of the tap positions and weights. */
    struct Random {
        explicit Random(int32_t seed);
        uint32_t next();
        uint32_t x, y, z, w;
    };

    /** The Planner's own layout step, not an override. */
    void buildLayout();
    /** Distance from tap i forward to tap k along the ring, in 1..ringLength. */
    int32_t distance(int32_t i, int32_t k) const;

    Worker* engine;
    float sampleRate;
    float lowFreq = 60.0f;
    float lowDecayRatio = 0.5f;
    float highFreq = 6000.0f;
    float highDecayRatio = 0.5f;
    float decayTime = 1500.0f;
    float size = 1.0f;
    int32_t seed = 1000;
    int32_t tapCount = 2;
    bool hold = false;
    float diffusionFreq = 0.0f;
    int32_t ringLength_ = 1;
    std::array<int32_t, kMaxTaps> nextTap{};
    std::array<int32_t, kMaxTaps> tapPosition{};
    std::array<std::array<float, kMaxTaps>, kFloatTables> tables{};

private:
    void placeTaps(Random& random);
    void linkTaps();
    void placeWeights(Random& random);
    const float* column(Table table) const { return tables[size_t(table)].data(); }
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE

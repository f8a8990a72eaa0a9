#pragma once
// The brick-wall limiter's accessor.

#include <memory>
#include <vector>

#include "brimvale/effects/dsp/AlgoAccessorVu.h"
#include "brimvale/effects/dsp/BrickwallLimiter.h"
#include "brimvale/effects/dsp/UpsamplerSinc.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** Owns a BrickwallLimiter (1 ms look-ahead, latency reported) over the limiter's table. Input
    meters are the limiter's detection peaks; output meters measure the limited signal, four
    times oversampled while "oversample" is on, so that peaks between samples show. Tail 10 s. */
class BWLimiterAcc final : public BRIMVALE_DSP_NAMESPACE::AlgoAccessorVu {
public:
    using Limiter = BRIMVALE_DSP_NAMESPACE::BrickwallLimiter;

    /** The limiter's detector window in samples at 44.1 kHz. */
    static constexpr int32_t kWindow = 350;
    static constexpr int32_t kOversampling = 4;
    static constexpr double kTailSeconds = 10.0;

    BWLimiterAcc(int32_t maxBlockSize, double sampleRate);
    ~BWLimiterAcc() override;

    /** Records bypass and oversample, then as the base (limiter and value entry). */
    void setParameter(int32_t id, double value) override;
    /** As the base; a new count also rebuilds the output upsamplers. */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    /** Meter ids 17 .. 44 as the limiter plug-in reads them; other ids from the limiter. */
    double getParameter(int32_t id) override;
    /** The limiter's maximum input level to 0. */
    void resetInputPeak() override;
    /** Audio thread. Limits inputs into outputs, measures the outputs and detects silence. */
    void processAlgo(float** inputs, float** outputs, int32_t frames) override;

    Limiter& limiter() const { return *limiterAlgo; }
    bool isOversampling() const { return oversample; }

private:
    /** Audio thread. Output levels from the four-times upsampled outputs. */
    void measureOversampled(float** outputs, int32_t frames);
    void buildUpsamplers(int32_t channels);

    Limiter* limiterAlgo; // owned by the base
    int32_t maxBlock;
    double rate;
    std::vector<std::unique_ptr<BRIMVALE_DSP_NAMESPACE::UpsamplerSinc>> upsamplers;
    std::vector<float*> upsampled; // owned by the upsamplers
    bool oversample = false;
    bool bypass = false; // recorded only: the limiter switches its own pass-through
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE

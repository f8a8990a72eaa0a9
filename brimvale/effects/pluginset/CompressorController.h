#pragma once
// The controller of the compressor ("Compressor").

#include "brimvale/effects/pluginset/CompressorControllerBase.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** The compressor's values and texts (gain reduction on a half-decibel grid) and the "Live"
    switch: a change tells the processor ("changeLatency") and asks the host to restart the
    component for its new latency, instead of being sent as an edit. Controller thread. */
class CompressorController final : public CompressorControllerBase {
public:
    static constexpr int32_t kLiveId = 8;
    /** The host's restart flag for a changed latency. */
    static constexpr int32_t kLatencyChanged = 8;

    static FUnknown* create(void* context);

    CompressorController();

    tresult initialize(FUnknown* context) override;
    tresult valueToText(Kmx::ParamId id, Kmx::ParamValue normalized, char16_t text[128]) override;
    tresult valueChanged(Binding::IValue2* value, int32_t id) override;
    /** HighRatio also marks the curve data; then as the base. */
    tresult setNormalizedValue(Kmx::ParamId id, Kmx::ParamValue normalized) override;
    /** The shown reduction as the base moves it; in the synth build also its scaled form (47). */
    void onIdle() override;

    /** The scaled reduction of a shown one (both normalized, 1 = none): 0.98 of the decibels,
        flattened to slope 0.8 below about -0.69 dB and to 0.4 below about -7.77 dB. */
    static float scaledReduction(float shown);

    bool isLive() const { return live; }

private:
    /** Marks the curve data's high-ratio state and announces it to the curve's views. */
    void showHighRatio(bool on);

    bool live = false;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE

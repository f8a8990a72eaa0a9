#pragma once
// The controller of the channel input ("Input Filter").

#include <vector>

#include "brimvale/effects/dsp/SkewMapping.h"
#include "brimvale/sdk/IKMXEQGraphic.h"
#include "brimvale/sdk/IParameterFunctionName.h"
#include "brimvale/sdk/pluginset/EditController2.h"

namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE {

class PreFilterDataSpectrum;

/** Values, texts and parsing of the channel input's parameters (cut-offs on a 1 kHz-centred
    curve, note names and "k" for kilohertz, slope lists), the response curve for the editor and
    the remote function names. Loading a preset keeps FastParamChange; slopes missing from a
    state read as 24 dB/oct. Controller thread. */
class ChannelInputController final : public Kmx::EditController2,
                                     public Kmx::IParameterFunctionName,
                                     public IKMXEQGraphic {
public:
    static constexpr float kCurveGainRangeDb = 24.0f;
    static constexpr float kCurveLowestHz = 20.0f;
    static constexpr float kCurveHighestHz = 20000.0f;
    /** Normalized gains at or below this (10^-2.4, the linear gain of -48 dB) are the mute. */
    static constexpr double kMuteNormalized = 0.003981071705534973;
    static constexpr double kMutePlain = -999.9;

    /** The factory's create function: the controller interface of a new instance. */
    static FUnknown* create(void* context);

    ChannelInputController();

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(EditController2)

    tresult initialize(FUnknown* context) override;
    tresult terminate() override;
    /** "sampleRate" (float "value") sets the curve's rate; 1 for others. */
    tresult notify(Kmx::IMessage* message) override;
    tresult valueToText(Kmx::ParamId id, Kmx::ParamValue normalized, char16_t text[128]) override;
    tresult textToValue(Kmx::ParamId id, const char16_t* text, Kmx::ParamValue& normalized) override;
    Kmx::ParamValue normalizedToPlain(Kmx::ParamId id, Kmx::ParamValue normalized) override;
    Kmx::ParamValue plainToNormalized(Kmx::ParamId id, Kmx::ParamValue plain) override;
    tresult setNormalizedValue(Kmx::ParamId id, Kmx::ParamValue normalized) override;
    tresult valueChanged(Binding::IValue2* value, int32_t id) override;
    void applyStateRecords(IBStream* stream, int32_t count) override;

    // Remote function names.
    tresult getParameterIdFromFunctionName(const char* functionName, uint32_t& id) override;

    // Response curve.
    int32_t pointCount() override;
    tresult gainRange(float& minimum, float& maximum) override;
    tresult frequencyRange(float& minimum, float& maximum) override;
    int32_t hasCurve() override { return 1; }
    tresult curve(int32_t count, float* values) override;

    PreFilterDataSpectrum* curveData() const { return spectrum; }

private:
    /** The id's normalized value to the curve, whose dependents learn of the id. */
    void updateCurve(int32_t id, float normalized);
    void addCutoffValue(const Descriptor& row);

    Kmx::SkewMapping lowCutMapping;
    Kmx::SkewMapping highCutMapping;
    std::vector<int32_t> curveIds;
    PreFilterDataSpectrum* spectrum = nullptr; // one reference
};

} // namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE

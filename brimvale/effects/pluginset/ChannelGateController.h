#pragma once
// The controller of the noise gate ("Noise Gate").

#include <vector>

#include "brimvale/effects/dsp/SkewMapping.h"
#include "brimvale/sdk/kmx/XmlRepresentationHelper.h"
#include "brimvale/sdk/pluginset/EditController2Vu.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** Values, texts and parsing of the gate's parameters and meters: the filter frequency on a
    1 kHz-centred curve, "-oo" for the lowest range, the gate state as a small picture.
    Controller thread. */
class ChannelGateController final : public Kmx::EditController2Vu {
public:
    static constexpr double kRangeClosedBelow = 1e-6;
    /** The synth build lists threshold and release as the ids a host shows first. */
    static constexpr bool kListsFirstPageIds = !Kmx::kAppSide;

    static FUnknown* create(void* context);

    ChannelGateController();

    tresult initialize(FUnknown* context) override;
    tresult valueToText(Kmx::ParamId id, Kmx::ParamValue normalized, char16_t text[128]) override;
    /** A number must be in the text (1 otherwise). */
    tresult textToValue(Kmx::ParamId id, const char16_t* text, Kmx::ParamValue& normalized) override;
    Kmx::ParamValue normalizedToPlain(Kmx::ParamId id, Kmx::ParamValue normalized) override;
    Kmx::ParamValue plainToNormalized(Kmx::ParamId id, Kmx::ParamValue plain) override;
    /** "Generic 2 Cells", "Generic 4 Cells" and "Generic 8 Cells" into the stream; 1 (nothing
        written) for other names. */
    tresult getXmlRepresentationStream(const Kmx::RepresentationInfo& info, IBStream* stream);

    /** Threshold and release in the synth build; empty in the app build. */
    const std::vector<int32_t>& firstPageIds() const { return firstPage; }

private:
    std::vector<int32_t> firstPage;
    Kmx::SkewMapping frequencyMapping;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE

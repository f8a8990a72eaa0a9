#pragma once
// The controller base of the saturation effects.

#include "brimvale/effects/pluginset/SaturatorEffect.h"
#include "brimvale/sdk/kmx/XmlRepresentationHelper.h"
#include "brimvale/sdk/pluginset/EditController2Vu.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

/** The values of one saturation effect with its meter texts and its remote representations. */
class SaturatorCtrl : public Kmx::EditController2Vu {
public:
    static constexpr const char* kTwoCells = "Generic 2 Cells";
    static constexpr const char* kFourCells = "Generic 4 Cells";
    static constexpr const char* kEightCells = "Generic 8 Cells";
    static constexpr const char* kPageName = "Page 1";

    /** "Off"/"On" for switches; meters and the maximum in dB ("%.1f"); else the row's format. 1
        without values. */
    tresult valueToText(Kmx::ParamId id, Kmx::ParamValue normalized, char16_t text[128]) override;
    /** The named remote representation into the stream; 1 (nothing written) for other names. */
    tresult getXmlRepresentationStream(const Kmx::RepresentationInfo& info, IBStream* stream);
    const char* viewName() const { return effect.viewName; }

protected:
    explicit SaturatorCtrl(const SaturatorEffect& effect);

    const SaturatorEffect& effect;
};

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE

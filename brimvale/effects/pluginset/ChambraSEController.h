#pragma once
// The controller of the reverb's smaller edition.

#include <vector>

#include "brimvale/effects/pluginset/ChambraController.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** Seven parameters (pre-delay, time, diffusion, high amount, low amount, mix, bypass); reads
    record and text states; parses program presets only. */
class ChambraSEController final : public ChambraController {
public:
    static constexpr const char* kViewName = "AudioPlugChambraSE";
    static constexpr int32_t kRowCount = 7;
    static constexpr int32_t kRowIds[kRowCount] = {9, 1, 19, 5, 3, 0, 24};

    ChambraSEController();

    /** Creates the edit-controller interface of a new instance. */
    static FUnknown* createInstance(void*);

    /** The curve ids, then the full controller's initialize. */
    tresult initialize(FUnknown* context) override;
    /** Bank presets are not parsed here. */
    tresult notify(IMessage* message) override;
    /** Records for the known lengths, else the text state. */
    tresult applyComponentState(IBStream* stream) override;
    const char* viewName() const override { return kViewName; }

    /** The ids handed to the curve data. */
    const std::vector<int32_t>& curveIds() const { return curveIdList; }

private:
    static const Descriptor* editionRows();

    std::vector<int32_t> curveIdList;
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE

#pragma once
// The processor of the reverb's smaller edition.

#include "brimvale/effects/pluginset/ChambraKmx.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** The reverb with its size following the time; states are records or the text state. */
class ChambraSEKmx final : public ChambraKmx {
public:
    static constexpr FUID kSEControllerId{0xA72CD71D, 0x163B4EE3, 0x85430E6A, 0x97CD0AFB};

    /** Creates the processor interface of a new instance. */
    static FUnknown* createInstance(void*);

    tresult initialize(FUnknown* context) override;
    tresult setState(IBStream* stream) override;
    /** The full edition's, then the SE edition set on the algorithm and the time handed over
        again, so that the size follows it from the start. */
    void createAlgorithm() override;
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE

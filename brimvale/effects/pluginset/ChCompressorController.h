#pragma once
// The controller of the channel compressor ("Standard Compressor").

#include "brimvale/effects/pluginset/CompressorControllerBase.h"
#include "brimvale/sdk/IParameterFunctionName.h"
#include "brimvale/sdk/kmx/XmlRepresentationHelper.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** The channel compressor's values and texts, its remote function names and the reduction
    display (which keeps its target while the meters are off). Every edit, "Live" included, goes
    to the host. Controller thread. */
class ChCompressorController final : public CompressorControllerBase, public Kmx::IParameterFunctionName {
public:
    static FUnknown* create(void* context);

    ChCompressorController();

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CompressorControllerBase)

    tresult valueToText(Kmx::ParamId id, Kmx::ParamValue normalized, char16_t text[128]) override;
    tresult valueChanged(Binding::IValue2* value, int32_t id) override;
    tresult getParameterIdFromFunctionName(const char* functionName, uint32_t& id) override;
    /** "Generic 2 Cells", "Generic 4 Cells" and "Generic 8 Cells" into the stream; 1 (nothing
        written) for other names. */
    tresult getXmlRepresentationStream(const Kmx::RepresentationInfo& info, IBStream* stream);

protected:
    bool resetsWhenMetersStop() const override { return false; }
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE

#pragma once

#include <cstdint>

#include "brimvale/sdk/kmx/IPluginBase.h"
#include "brimvale/sdk/kmx/KmxTypes.h"
#include "brimvale/base/IBStream.h"

namespace Brimvale::Kmx {

class IEditHandler;

/** The controller side as the host sees it: parameters, values and texts. */
class IEditController : public IPluginBase {
public:
    static constexpr FUID iid{0x54E6962E, 0x99A0B490, 0xB57FB177, 0x605ED4E7};

    virtual tresult applyComponentState(IBStream* state) = 0;
    virtual tresult loadState(IBStream* state) = 0;
    virtual tresult saveState(IBStream* state) = 0;
    virtual int32_t parameterCount() = 0;
    virtual tresult describeParameter(int32_t index, ParameterInfo& info) = 0;
    virtual tresult valueToText(ParamId id, ParamValue valueNormalized, char16_t text[128]) = 0;
    virtual tresult textToValue(ParamId id, const char16_t* text, ParamValue& valueNormalized) = 0;
    virtual ParamValue normalizedToPlain(ParamId id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainToNormalized(ParamId id, ParamValue plainValue) = 0;
    virtual ParamValue normalizedValue(ParamId id) = 0;
    virtual tresult setNormalizedValue(ParamId id, ParamValue value) = 0;
    virtual tresult setEditHandler(IEditHandler* handler) = 0;
    virtual void* createView(const char* name) = 0;

protected:
    ~IEditController() = default;
};

} // namespace Brimvale::Kmx

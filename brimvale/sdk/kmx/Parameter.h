#pragma once

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** A controller parameter: its description and its normalized value (0..1). Value texts are
    the normalized value with `precision` digits, or On/Off for a switch. */
class Parameter : public FObject {
    BRIMVALE_CLASS(Parameter, FObject)
public:
    static constexpr int32_t kDefaultPrecision = 4;

    explicit Parameter(const ParameterInfo& info);

    /** Clamps to 0..1; false when unchanged, else stores it and tells the dependents (1). */
    virtual bool setNormalized(ParamValue value);
    /** Into 128 units; empty when formatting fails. */
    virtual void formatValue(ParamValue valueNormalized, char16_t text[128]);
    /** The number in the text, taken as the normalized value. */
    virtual bool parseValue(const char16_t* text, ParamValue& valueNormalized);
    virtual ParamValue plainFromNormalized(ParamValue value) { return value; }
    virtual ParamValue normalizedFromPlain(ParamValue value) { return value; }

    const ParameterInfo& info() const { return info_; }
    ParamValue normalized() const { return valueNormalized_; }
    int32_t precision() const { return precision_; }
    void setPrecision(int32_t precision) { precision_ = precision; }

protected:
    ParameterInfo info_;
    ParamValue valueNormalized_;
    int32_t precision_ = kDefaultPrecision;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE

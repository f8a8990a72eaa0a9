#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale::Kmx {

/** The changes of one parameter in a block: points sorted by sample offset. */
class IParamValueQueue : public FUnknown {
public:
    static constexpr FUID iid{0xFE4AA651, 0x642C812C, 0x736B016A, 0x011CBC14};

    virtual ParamId parameterId() = 0;
    virtual int32_t pointCount() = 0;
    /** 1 for an index outside the points. */
    virtual tresult point(int32_t index, int32_t& sampleOffset, ParamValue& value) = 0;
    /** A point at an existing offset gets the new value; answers its index. */
    virtual tresult addPoint(int32_t sampleOffset, ParamValue value, int32_t& index) = 0;

protected:
    ~IParamValueQueue() = default;
};

} // namespace Brimvale::Kmx

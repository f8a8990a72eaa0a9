#pragma once
// The response curve of an equalising effect for an editor's graph, shared by both builds.

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** The points, ranges and curve an editor draws an effect's frequency response from. */
class IKMXEQGraphic : public FUnknown {
public:
    static constexpr FUID iid{0x2F0E5A1C, 0x4B7D4C21, 0x9E3A5D6F, 0x1B2C3D4E};

    virtual int32_t pointCount() = 0;
    /** dB. */
    virtual tresult gainRange(float& minimum, float& maximum) = 0;
    /** Hz. */
    virtual tresult frequencyRange(float& minimum, float& maximum) = 0;
    /** 1 when the curve is available. */
    virtual int32_t hasCurve() = 0;
    /** `count` values, each the response in dB divided by the gain range's top (+-1 spans it). */
    virtual tresult curve(int32_t count, float* values) = 0;

protected:
    ~IKMXEQGraphic() = default;
};

} // namespace Brimvale

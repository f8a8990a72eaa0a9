#pragma once
// The arc band of the knob rings: a triangle strip between an inner and an outer edge, and the
// two edges as line strips, over a table of points in ring units (a 16384-unit square).
#include <cstddef>
#include <vector>

#include "quarvilib/controls/gs/ZCGSArrays.h"

namespace qrQuarviV12_6_0_140 {

namespace qrGS {
class ZCGraphicStreamBinaryWriter;
}

/** The points of one table entry. */
struct ZCRingPoint {
    ZCPoint2D<short> inner;
    ZCPoint2D<short> outer;
};

class ZCRingBand {
public:
    static constexpr int kUnitExtent = 16384;
    static constexpr double kUnitCentre = 8192.0;

    /** `count` entries at angles 0, step, 2 step ... (accumulated), radius ± halfThickness from
        the centre; angle 0 lies straight below the centre. */
    static std::vector<ZCRingPoint> MakeTable(std::size_t count, double step, double halfThickness);

    /** Empties the arrays; the band without antialiasing, all three in the colour. */
    void Start(const ZCRGBAColor& color);
    void Add(const ZCRingPoint& point);
    /** Band (triangle strip), inner edge, outer edge (line strips), scale (h, -v, 1). */
    void Write(qrGS::ZCGraphicStreamBinaryWriter& writer, float horizontalScale, float verticalScale);
    std::size_t GetNumPoints() const { return fInner.GetNumVerticesTotal(); }

private:
    qrGS::ZCGSArrays fBand;
    qrGS::ZCGSArrays fOuter;
    qrGS::ZCGSArrays fInner;
};

} // namespace qrQuarviV12_6_0_140

/*
 * Computes the edge points of a ring and turns a run of them into drawing instructions. MakeTable
 * supplies the points; a drawing then calls Start, Add for each point in order along the arc, and
 * Write. The three arrays are members and outlive a drawing, so Start has to empty them before new
 * points are added.
 */
#include "quarvilib/gui/widgets/RingBand.h"

#include <cmath>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// Radius 8192 at angle 0 gives the point (8192, 0); fractions are cut off, not rounded.
ZCPoint2D<short> OnCircle(double radius, double angle) {
    return {short(std::trunc(ZCRingBand::kUnitCentre - radius * std::sin(angle))),
            short(std::trunc(ZCRingBand::kUnitCentre - radius * std::cos(angle)))};
}

} // namespace

std::vector<ZCRingPoint> ZCRingBand::MakeTable(std::size_t count, double step, double halfThickness) {
    std::vector<ZCRingPoint> table(count);
    const double inner = kUnitCentre - halfThickness;
    const double outer = kUnitCentre + halfThickness;
    double angle = 0;
    for (ZCRingPoint& point : table) {
        point = {OnCircle(inner, angle), OnCircle(outer, angle)};
        angle += step;
    }
    return table;
}

void ZCRingBand::Start(const ZCRGBAColor& color) {
    for (qrGS::ZCGSArrays* arrays : {&fBand, &fOuter, &fInner}) {
        arrays->Start();
        arrays->SetDrawColor(color);
    }
    fBand.m_Antialias = false;
}

void ZCRingBand::Add(const ZCRingPoint& point) {
    // Inner and outer points alternate because a triangle strip joins each vertex to the two
    // before it; n entries make 2n - 2 triangles.
    fBand.AddPoint_2Ds(point.inner).AddPoint_2Ds(point.outer);
    fInner.AddPoint_2Ds(point.inner);
    fOuter.AddPoint_2Ds(point.outer);
}

void ZCRingBand::Write(qrGS::ZCGraphicStreamBinaryWriter& writer, float horizontalScale, float verticalScale) {
    const qrGS::SGSScale scale{horizontalScale, -verticalScale, 1.0f};
    const qrGS::SGSSize size{kUnitExtent, kUnitExtent};
    fBand.GetDrawInstructionsTriangleStrip(writer, scale, size);
    fInner.GetDrawInstructionsLineStrip(writer, scale, size);
    fOuter.GetDrawInstructionsLineStrip(writer, scale, size);
}

} // namespace qrQuarviV12_6_0_140

/*
 * Draws coloured arcs around a knob to show how far modulation can move its value, plus a dot at
 * the live modulated value. FinishCreateSelf must run before drawing: it binds the knob's
 * registrations to the rings and has each ring turn its degrees, read earlier from XML, into a
 * point table and index limits. UpdatePointerSelf then keeps each ring's amount in step with its
 * depth parameter. Drawing combines that amount with the knob value into table indices, which are
 * always limited to the ring's start and end.
 */
#include "quarvilib/gui/widgets/CRotationKnobModRings.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "quarvilib/controls/ControlXML.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/foundation/errors/ErrorCodeList.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/widgets/WidgetSupport.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using ControlXML::AppendChild;
// Turns degrees into table indices, which lie two degrees apart. An angle of 180 gives 90.5, and
// truncation is left to the place of use.
constexpr float kIndexPerDegree = 181.0f / 360.0f;
// Replaces the alpha of the source colour for the downward arc, so the two directions can be told
// apart.
constexpr uint8_t kDownwardAlpha = 120;
// Index of the ring that supplies the dot's size, colour, depth binding and path, so fRings needs
// at least four entries.
constexpr std::size_t kDotRing = 3;

/** The value, or with `quantize` its real-world value turned back into a state. */
double QuantizedValue(const ZCParamRegistrationData& registration, bool quantize) {
    const double value = registration.GetValue();
    return quantize ? registration.RealWorldToState(registration.StateToRealWorld(value)) : value;
}

} // namespace

// The meter knob.

CRotationKnobMeter::Buffer* CRotationKnobMeter::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    (void)valueRange;
    (void)track;
    // A press changes the value by a step, so the drag range and the tracking flag stay as the
    // caller set them.
    return WidgetSupport::StepByOne(GetRegistrations(), event.GetKeyModifiers(),
                                    [this](Buffer* a, Buffer* b) { return Join(a, b); });
}

// One modulation ring.

using RingMod = CRotationKnobModRings::FilledRingDataMod;

// Derives all drawing geometry from the XML fields. The radius, dotSize and degree fields must be
// final before this call, because the scales, rectangles and indices computed here are not
// refreshed later.
void RingMod::FinishCreate(const Rect& rect, bool quantizeValue) {
    const int h = int(std::floor(thickness * 0.5 + 0.5));
    const int height = rect.Height();
    const int width = rect.Width();
    if (radius == 0) radius = std::min(height - 2 * h, width - 2 * h);
    // Table points are scaled to pixels by this factor. With radius 32 it is 1/256, so a thickness
    // of 4 pixels becomes a half width of 512 table units below.
    ringScale = float(radius / 8192.0);
    dotScale = dotSize / 16384.0;
    // A zero radius gives a zero scale, and the test avoids dividing by it.
    const double half = ringScale != 0 ? thickness / ringScale * 0.5 : 0.0;
    fTable = ZCRingBand::MakeTable(kPoints, 2 * std::numbers::pi / 180, half);
    const int cx = width / 2 + offsetX;
    const int cy = height / 2 + offsetY;
    ringRect = {short(cy - radius), short(cx - radius), short(cy + radius), short(cx + radius)};
    // The lower left corner of the dot's square: drawDot adds the horizontal part of a table point
    // to it and subtracts the vertical part.
    dotOrigin = {short(offsetX + (width - dotSize) / 2), short(offsetY + (height + dotSize) / 2)};
    // Truncated to whole table steps: 45 degrees gives 22 and 315 gives 158, a range of 136.
    startIndex = int16_t(std::trunc(startDegree / 360.0 * 181));
    endIndex = int16_t(std::trunc(endDegree / 360.0 * 181));
    indexRange = int16_t(endIndex - startIndex);
    quantize = quantizeValue;
}

// Maps depth 0 to 1000 onto minus to plus the full degree range, with 500 meaning no modulation.
// For a range of 270, depth 750 gives 135 degrees. A non-finite depth keeps the previous amount.
void RingMod::SetCurrDegreeOffset() {
    if (binding.depth == nullptr) return;
    const double v = binding.depth->GetValue();
    if (std::isfinite(v)) amount = int32_t(std::floor((v * 0.001 - 0.5) * 2 * degreeRange + 0.5));
}

// Measures from the middle of the arc. With 45 to 315 degrees the middle is 90.5, so 0 gives 22,
// 0.5 gives 90 and 1 gives 158. The result is not limited, so callers pass it through Limit or
// clamp it.
int RingMod::CentreIndex(double normalised) const {
    const float mid = float((startDegree + endDegree) >> 1) * kIndexPerDegree;
    return int(std::trunc((normalised - 0.5) * indexRange + mid));
}

// Brings an index into the table first and then between the ring's ends. Sorting the ends keeps
// std::clamp valid when the end degree lies below the start degree.
int16_t RingMod::Limit(int index) const {
    const int lo = std::clamp(int(startIndex), 0, int(kPoints) - 1);
    const int hi = std::clamp(int(endIndex), 0, int(kPoints) - 1);
    return int16_t(std::clamp(index, std::min(lo, hi), std::max(lo, hi)));
}

// Expects v on the 0 to 1000 scale. Before FinishCreate has built the table the answer is the
// origin.
ZCPoint2D<short> RingMod::GetRingPoint(double v, int which) const {
    if (fTable.empty()) return {0, 0};
    const ZCRingPoint& point = fTable[std::size_t(Limit(CentreIndex(v * 0.001)))];
    return which == 0 ? point.inner : point.outer;
}

// Brings both kinds of parameter to 0 to 1. A discrete one divides by its last state, so state 2
// of 5 gives 0.5, and a single state gives 0 instead of a division by zero. Needs binding.value to
// be set.
double RingMod::normalisedValue() const {
    const ZCParamRegistrationData& value = *binding.value;
    const double state = QuantizedValue(value, quantize);
    if (!value.IsActiveControllerParameterDiscrete()) return state * 0.001;
    const int32_t states = value.GetNumStates();
    return states > 1 ? state / double(states - 1) : 0.0;
}

int RingMod::GetDrawInstructions(Writer& writer, const ZCModulationSourceTable* sources) {
    const ZCKBAndMIDIModulationSources* source = binding.Source(sources);
    if (source == nullptr || fTable.empty()) return 0;
    const double n = normalisedValue();
    // Must precede CentreIndex, since converting a non-finite number to int is undefined.
    if (!std::isfinite(n)) return 0;
    // May lie one step outside the table at either end, so the loops below pass each index through
    // Limit before reading a point.
    const int centre = std::clamp(CentreIndex(n), -1, int(kPoints));
    // An amount of 135 degrees gives 67 steps, so a centre of 90 reaches up to 157 and down to 23.
    // A negative amount swaps the sides, which is why both loops choose their step direction.
    const int a = int(std::trunc(float(amount) * kIndexPerDegree));
    const int hi = Limit(int16_t(centre + a));
    const int lo = Limit(int16_t(centre - a));
    ZCRGBAColor color = source->color;
    if (source->ActsUpward()) {
        fUpward.Start(color);
        for (int i = hi; i != centre; i += hi < centre ? 1 : -1) fUpward.Add(fTable[std::size_t(Limit(i))]);
        fUpward.Write(writer, ringScale, ringScale);
    }
    if (source->ActsDownward()) {
        color.alpha = kDownwardAlpha;
        fDownward.Start(color);
        // Starts at the centre, which the upward loop leaves out, and stops before lo.
        for (int i = centre; i != lo; i += lo < centre ? -1 : 1) fDownward.Add(fTable[std::size_t(Limit(i))]);
        fDownward.Write(writer, ringScale, ringScale);
    }
    return 0;
}

// The knob with rings.

int CRotationKnobModRings::ReadFromXMLCustom(const XML::CXMLElement* element) {
    if (element == nullptr) return eValueNotFound;
    if (element->GetName() == "Ring") {
        int innerRadius = 0;
        float thickness = 0;
        short x = 0;
        short y = 0;
        int start = 0;
        int end = 0;
        element->GetAttrib("InnerRadius", innerRadius);
        element->GetAttrib("Thickness", thickness);
        element->GetAttrib("OffsetX", x);
        element->GetAttrib("OffsetY", y);
        element->GetAttrib("StartDegree", start);
        element->GetAttrib("EndDegree", end);
        int radius = innerRadius;
        // All rings share one element and differ only in radius. An inner radius of 30 and
        // thickness 4 give 30, 35, 40 and so on, leaving one pixel between neighbours.
        for (FilledRingDataMod& ring : fRings) {
            ring.thickness = thickness;
            ring.startDegree = start;
            ring.endDegree = end;
            ring.degreeRange = end - start;
            ring.offsetX = x;
            ring.offsetY = y;
            ring.radius = radius;
            radius += int(thickness + 1);
        }
        return 0;
    }
    if (element->GetName() == "Dot") {
        element->GetAttrib("DrawRectSize", fRings[kDotRing].dotSize);
        if (element->GetSubElements().size() == 1)
            XML::ReadFromXML_ZCRGBAColor(element->GetSubElements().front(), fRings[kDotRing].dotColor);
        return 0;
    }
    return eValueNotFound;
}

XML::CXMLElement* CRotationKnobModRings::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    CRotationKnob::WriteToXMLWithAlgSelf(element, algorithm);
    if (element == nullptr) return element;
    // The first ring is enough, because reading rebuilds the other radii from it.
    const FilledRingDataMod& first = fRings.front();
    XML::CXMLElement* ring = AppendChild(*element, "Ring");
    ring->SetAttrib("InnerRadius", first.radius);
    ring->SetAttrib("Thickness", int(first.thickness));
    if (first.offsetX != 0) ring->SetAttrib("OffsetX", int(first.offsetX));
    if (first.offsetY != 0) ring->SetAttrib("OffsetY", int(first.offsetY));
    ring->SetAttrib("StartDegree", first.startDegree);
    ring->SetAttrib("EndDegree", first.endDegree);
    const FilledRingDataMod& dotRing = fRings[kDotRing];
    // Twice the radius is the size FinishCreateSelf fills in for a zero dotSize, so that default
    // is not written.
    if (dotRing.dotSize != 2 * dotRing.radius) {
        XML::CXMLElement* dot = AppendChild(*element, "Dot");
        dot->SetAttrib("DrawRectSize", dotRing.dotSize);
        if (!(dotRing.dotColor == dotRing.defaultDotColor)) XML::WriteToXML_ZCRGBAColor(dotRing.dotColor, AppendChild(*dot, "Color"));
    }
    return element;
}

int CRotationKnobModRings::FinishCreateSelf() {
    fSources = FetchModulationSources(WidgetSupport::AlgorithmOf(*this));
    auto& registrations = GetRegistrations();
    ZCParamRegistrationData* value = WidgetSupport::FirstRegisteredFor(registrations, ERegisterType::User10);
    for (ZCParamRegistrationData& registration : registrations) {
        for (std::size_t k = 0; k < kRings; ++k) {
            if (registration.GetRegisterFlag(WidgetSupport::UserType(k))) {
                // The bindings hold addresses of the knob's own registrations, so those must stay
                // in place for as long as the rings are used.
                fRings[k].binding.selector = &registration;
                break;
            }
            if (registration.GetRegisterFlag(WidgetSupport::UserType(kRings + k))) {
                fRings[k].binding.depth = &registration;
                break;
            }
        }
    }
    FilledRingDataMod& dotRing = fRings[kDotRing];
    // The dot size has to be settled before the loop below, where FinishCreate derives dotScale
    // and dotOrigin from it.
    if (dotRing.dotSize == 0) dotRing.dotSize = 2 * dotRing.radius;
    if (GetDrawableRect().Width() < dotRing.dotSize) dotRing.dotSize = GetDrawableRect().Width();
    for (FilledRingDataMod& ring : fRings) {
        ring.binding.value = value;
        ring.FinishCreate(GetDrawableRect(), (GetKnobFlags() & kSequenceQuantize) != 0);
    }
    return CRotationKnob::FinishCreateSelf();
}

void CRotationKnobModRings::UpdatePointerSelf(int64_t key) {
    CRotationKnob::UpdatePointerSelf(key);
    const auto& registrations = GetRegistrations();
    if (key < 0 || std::size_t(key) >= registrations.size()) return;
    // Rings are matched by parameter index, not by registration address, so another registration
    // of the same parameter also refreshes the ring. The search ends at the first match.
    const unsigned long param = registrations[std::size_t(key)].GetParamIndex();
    for (FilledRingDataMod& ring : fRings)
        if (ring.binding.depth != nullptr && ring.binding.depth->GetParamIndex() == param) {
            ring.SetCurrDegreeOffset();
            return;
        }
}

int CRotationKnobModRings::GetDrawInstructions(Writer& writer) {
    bool active = false;
    for (FilledRingDataMod& ring : fRings) {
        const Rect& r = ring.ringRect;
        qrGS::ZCStGSFrameStructWriter frame(writer, ZURect<int>{r.top, r.left, r.bottom, r.right});
        ring.GetDrawInstructions(writer, fSources);
        active = active || ring.binding.IsActive();
    }
    // The knob is drawn after the rings and the dot last, so the dot stays on top.
    CRotationKnob::GetDrawInstructions(writer);
    if (active) drawDot(writer);
    return 0;
}

void CRotationKnobModRings::drawDot(Writer& writer) {
    const FilledRingDataMod& ring = fRings[kDotRing];
    int32_t live = 0;
    const ZCModulationBinding& binding = ring.binding;
    if (binding.depth == nullptr || binding.value == nullptr || !WidgetSupport::FirstGraphElement(*binding.depth, live)) return;
    const ZCParamRegistrationData& value = *binding.value;
    const bool discrete = value.IsActiveControllerParameterDiscrete();
    // Puts discrete states on the 0 to 1000 scale of the live offset. With 5 states the factor is
    // 250, so state 2 and a live offset of 120 give 620.
    const double k = discrete ? (value.GetNumStates() > 1 ? 1000.0 / (value.GetNumStates() - 1) : 0.0) : 1.0;
    const double c = std::clamp(k * QuantizedValue(value, ring.quantize) + live, 0.0, 1000.0);
    // std::clamp passes NaN through, so this test is still needed after it.
    if (!std::isfinite(c)) return;
    const ZCPoint2D<short> inner = ring.GetRingPoint(c, 0);
    const ZCPoint2D<short> outer = ring.GetRingPoint(c, 1);
    // Halving and adding the inner and outer points gives the middle of the band, which dotScale
    // converts to pixels.
    const int mh = int(std::trunc(((inner.h >> 1) + (outer.h >> 1)) * ring.dotScale));
    const int mv = int(std::trunc(((inner.v >> 1) + (outer.v >> 1)) * ring.dotScale));
    WidgetSupport::DrawDot(writer, short(ring.dotOrigin.h - 2 + mh), short(ring.dotOrigin.v - 2 - mv), ring.dotColor);
}

} // namespace qrQuarviV12_6_0_140

#pragma once
// Small pieces shared by the knobs, sliders and meters.
#include <vector>

#include "quarvilib/controls/ZCBaseControl.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZCRGBAColor.h"
#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140::WidgetSupport {

using Buffer = ZCBaseControl::Buffer;

/** Steps every registration that the click does not reset by +1 as "MouseDown"; the buffers are
    joined through `join` (the control's own Join). */
template <typename Join>
Buffer* StepByOne(std::vector<ZCParamRegistrationData>& registrations, const bool* modifiers, Join join) {
    Buffer* chain = nullptr;
    for (ZCParamRegistrationData& registration : registrations)
        if (!ZCBaseControl::NeedToResetParam(modifiers, registration))
            chain = join(chain, registration.OffsetParamValue(1.0, ERegisterType::MouseDown, modifiers));
    return chain;
}

/** The rectangle moved so that `origin` becomes (0, 0). */
inline ZURect<short> RelativeTo(const ZURect<short>& rect, ZCPoint2D<short> origin) {
    return {short(rect.top - origin.v), short(rect.left - origin.h), short(rect.bottom - origin.v),
            short(rect.right - origin.h)};
}

/** The rectangle moved by (dx, dy). */
inline ZURect<short> Offset(const ZURect<short>& rect, short dx, short dy) {
    return {short(rect.top + dy), short(rect.left + dx), short(rect.bottom + dy), short(rect.right + dx)};
}

/** Left and top inclusive, right and bottom exclusive. */
inline bool Inside(const ZURect<short>& rect, ZCPoint2D<short> point) {
    return point.h >= rect.left && point.h < rect.right && point.v >= rect.top && point.v < rect.bottom;
}

inline bool Overlap(const ZURect<short>& a, const ZURect<short>& b) {
    return a.left < b.right && a.top < b.bottom && b.left < a.right && b.top < a.bottom;
}

inline ZCPoint2D<short> TopLeft(const ZURect<short>& rect) { return {rect.left, rect.top}; }

/** The register type "User1" + k (k = 0..9). */
inline ERegisterType UserType(std::size_t k) { return ERegisterType(int(ERegisterType::User1) + int(k)); }

/** The control's algorithm, else its first registration's. */
cALGORITHM* AlgorithmOf(ZCBaseControl& control);

/** Writes a filled circle of 5 x 5 pixels at (x, y) as an oval record. */
void DrawDot(qrGS::ZCGraphicStreamBinaryWriter& writer, short x, short y, const ZCRGBAColor& color);

/** The first registration registered for the type, or null. */
ZCParamRegistrationData* FirstRegisteredFor(std::vector<ZCParamRegistrationData>& registrations, ERegisterType type);

/** The registration's state as 0..1000: a discrete one's step scaled by 1000 / (states - 1). */
double NormalisedState(const ZCParamRegistrationData& registration);

/** The first 16- or 32-bit signed element of the graph data of the registration's parameter (in
    the active setup); false without. */
bool FirstGraphElement(const ZCParamRegistrationData& registration, int16_t& value);
bool FirstGraphElement(const ZCParamRegistrationData& registration, int32_t& value);

} // namespace qrQuarviV12_6_0_140::WidgetSupport

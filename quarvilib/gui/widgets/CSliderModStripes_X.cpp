/*
 * Draws a slider with stripes that show modulation depth around its value, plus a dot at the live
 * value. Reading the XML collects the stripes in order, and that order decides which registrations
 * each one gets. FinishCreateSelf then fetches the source table, binds the registrations and fits
 * the lengths to the control, so it must run after reading and before drawing. Drawing goes
 * through the stripes first, then the base slider, then the dot, which appears only if some stripe
 * is active. The stripes hold pointers into the control's registration list, so that list must not
 * be reallocated while they are in use.
 */
#include "quarvilib/gui/widgets/CSliderModStripes_X.h"

#include <algorithm>
#include <cmath>

#include "quarvilib/controls/ControlXML.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/foundation/errors/ErrorCodeList.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/widgets/WidgetSupport.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using ControlXML::AppendChild;
constexpr uint8_t kStripeDownwardAlpha = 120;
// Upper limit for indices passed to UserType; assignRegistrations tests against it before each
// call.
constexpr std::size_t kUserTypes = 10;
constexpr std::size_t kHorizontalDotStripe = 3;

} // namespace

// One stripe.

using Stripe = CSliderModStripes_X::FilledStripeDataMod;

// The stripe spans the full extent along the slider and its thickness across it, starting at its
// position.
void Stripe::FinishCreate() {
    rect = direction == ZCGUIControl::eVertical ? Rect{0, position, extent, short(position + thickness)}
                                                : Rect{position, 0, short(position + thickness), extent};
}

// Coordinates are relative to the stripe's own frame, which the slider opens before the call. The
// span is cut to 0..extent, as a deep modulation near either end reaches beyond the track.
void Stripe::drawSpan(Writer& writer, int low, int high, const ZCRGBAColor& color) const {
    low = std::max(low, 0);
    high = std::min(high, int(extent));
    const Rect span = direction == ZCGUIControl::eVertical ? Rect{short(low), 0, short(high), thickness}
                                                           : Rect{0, short(low), thickness, short(high)};
    writer.DrawSolidRect(color, span);
}

int Stripe::GetDrawInstructions(Writer& writer, const ZCModulationSourceTable* sources) {
    const ZCKBAndMIDIModulationSources* source = binding.Source(sources);
    // Depth and value are read below without a null test, relying on Source to return null when
    // the binding is incomplete.
    if (source == nullptr) return 0;
    const double amount = binding.depth->GetValue();
    const double state = binding.value->GetValue();
    // NaN passes through clamp unchanged and has no valid integer conversion, so it must be
    // stopped here.
    if (!std::isfinite(amount) || !std::isfinite(state)) return 0;
    // A depth of 500 means none, and lower ones are negative. With stripeLength 200, depth 750
    // gives a = 100 and h = 50, while depth 250 gives h = -50.
    const int a = int(std::trunc((2 * std::clamp(amount, 0.0, 1000.0) * 0.001 - 1) * stripeLength));
    const int h = a >> 1;
    const int p = int(std::trunc(std::clamp(state, 0.0, 1000.0) * 0.001 * extent));
    const bool vertical = direction == ZCGUIControl::eVertical;
    // Vertical coordinates grow downwards, so the value is measured from the far end.
    const int pos = vertical ? extent - p : p;
    // The two spans lie on opposite sides of the value: pos 100 and h 50 give 100..150 and
    // 50..100. The min and max keep each span ordered when h is negative, in which case the two
    // swap sides.
    const std::pair<int, int> first{std::min(pos, pos + h), std::max(pos, pos + h)};
    const std::pair<int, int> second{std::min(pos - h, pos), std::max(pos - h, pos)};
    // Higher values have smaller coordinates on a vertical slider, so the roles of the spans are
    // exchanged there.
    const auto& upward = vertical ? second : first;
    const auto& downward = vertical ? first : second;
    ZCRGBAColor color = source->color;
    if (source->ActsUpward()) drawSpan(writer, upward.first, upward.second, color);
    color.alpha = kStripeDownwardAlpha;
    if (source->ActsDownward()) drawSpan(writer, downward.first, downward.second, color);
    return 0;
}

// The slider.

int CSliderModStripes_X::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    // ReadFromXMLCustom appends stripes, so without this a second read would add to the earlier
    // ones.
    fStripes.clear();
    return CSlider_X::ReadFromXMLWithAlgSelf(element, algorithm);
}

int CSliderModStripes_X::ReadFromXMLCustom(const XML::CXMLElement* element) {
    if (element == nullptr) return eValueNotFound;
    const auto& name = element->GetName();
    if (name == "AllStripes") {
        element->GetAttrib("Length", fStripeLength);
        element->GetAttrib("Thickness", fStripeThickness);
    } else if (name == "Stripe") {
        // The order of the "Stripe" elements sets the index by which registrations are matched, so
        // moving an element changes which source it shows.
        fStripes.push_back(std::make_unique<FilledStripeDataMod>(int16_t(element->GetAttribInt("Position"))));
    } else if (name == "Dot") {
        element->GetAttrib("PathLength", fDotPathLength);
        element->GetAttrib("Position", fDotPosition);
        // The colour is read only when the dot has exactly one child; otherwise the present colour
        // stays.
        if (element->GetSubElements().size() == 1) XML::ReadFromXML_ZCRGBAColor(element->GetSubElements().front(), fDotColor);
    } else {
        return eValueNotFound;
    }
    return 0;
}

XML::CXMLElement* CSliderModStripes_X::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    CSlider_X::WriteToXMLWithAlgSelf(element, algorithm);
    if (element == nullptr) return element;
    const bool ownColor = !(fDotColor == fDefaultDotColor);
    // The dot is written only where it differs from its defaults. A path as long as the stripes
    // counts as default, since FinishCreateSelf turns a missing length into that.
    if (fDotPathLength != fStripeLength || fDotPosition != 0 || ownColor) {
        XML::CXMLElement* dot = AppendChild(*element, "Dot");
        if (fDotPathLength != fStripeLength) dot->SetAttrib("PathLength", int(fDotPathLength));
        if (fDotPosition != 0) dot->SetAttrib("Position", int(fDotPosition));
        if (ownColor) XML::WriteToXML_ZCRGBAColor(fDotColor, AppendChild(*dot, "Color"));
    }
    XML::CXMLElement* all = AppendChild(*element, "AllStripes");
    all->SetAttrib("Length", int(fStripeLength));
    all->SetAttrib("Thickness", int(fStripeThickness));
    for (const auto& stripe : fStripes) AppendChild(*element, "Stripe")->SetAttrib("Position", int(stripe->position));
    return element;
}

void CSliderModStripes_X::assignRegistrations() {
    auto& registrations = GetRegistrations();
    const std::size_t n = fStripes.size();
    // Integer division lets both 2N + 1 and 2N + 2 registrations match: 9 and 10 each give 4
    // stripes. The empty test comes first because size() - 1 would wrap around on an empty list.
    // On a mismatch the bindings stay untouched.
    if (registrations.empty() || n != (registrations.size() - 1) / 2) return;
    ZCParamRegistrationData* value = nullptr;
    // No break here, so the last match wins.
    for (ZCParamRegistrationData& registration : registrations)
        if (registration.GetRegisterFlag(ERegisterType::User10)) value = &registration;
    for (ZCParamRegistrationData& registration : registrations) {
        // The value must not also be taken as a depth. With five stripes, index 4 + 5 = 9 is
        // "User10" as well, so an earlier "User10" registration becomes the last stripe's depth
        // and the final one stays the value.
        if (&registration == value) continue;
        for (std::size_t i = 0; i < n; ++i) {
            // With two stripes, "User1" and "User2" become the selectors and "User3" and "User4"
            // the depths of stripes 0 and 1.
            if (i < kUserTypes && registration.GetRegisterFlag(WidgetSupport::UserType(i))) {
                fStripes[i]->binding.selector = &registration;
                break;
            }
            if (n + i < kUserTypes && registration.GetRegisterFlag(WidgetSupport::UserType(n + i))) {
                fStripes[i]->binding.depth = &registration;
                break;
            }
        }
    }
    for (const auto& stripe : fStripes) stripe->binding.value = value;
}

int CSliderModStripes_X::FinishCreateSelf() {
    fSources = FetchModulationSources(WidgetSupport::AlgorithmOf(*this));
    assignRegistrations();
    const bool vertical = GetDirection() == eVertical;
    const int16_t extent = vertical ? GetDrawableRect().Height() : GetDrawableRect().Width();
    // A length of 0 or one beyond the control becomes the full extent. This has to come before the
    // loop, which copies it into each stripe, and before the dot path, which is limited by it.
    if (fStripeLength == 0 || fStripeLength > extent) fStripeLength = extent;
    for (const auto& stripe : fStripes) {
        stripe->direction = GetDirection();
        stripe->stripeLength = fStripeLength;
        stripe->extent = extent;
        stripe->thickness = fStripeThickness;
        stripe->FinishCreate();
    }
    if (fDotPathLength == 0 || fDotPathLength > fStripeLength) fDotPathLength = fStripeLength;
    return CSlider_X::FinishCreateSelf();
}

int CSliderModStripes_X::GetDrawInstructions(Writer& writer) {
    bool active = false;
    for (const auto& stripe : fStripes) {
        const Rect& r = stripe->rect;
        // The frame lasts for one pass of the loop, so each stripe draws in its own coordinates.
        qrGS::ZCStGSFrameStructWriter frame(writer, ZURect<int>{r.top, r.left, r.bottom, r.right});
        stripe->GetDrawInstructions(writer, fSources);
        active = active || stripe->binding.IsActive();
    }
    CSlider_X::GetDrawInstructions(writer);
    // Drawn after the slider so that the dot lies on top of it.
    if (active) drawDot(writer);
    return 0;
}

void CSliderModStripes_X::drawDot(Writer& writer) {
    if (fStripes.empty()) return;
    const bool vertical = GetDirection() == eVertical;
    // A vertical slider takes its dot from the first stripe, a horizontal one from index 3 or the
    // last if there are fewer: three stripes give index 2.
    const FilledStripeDataMod& stripe = *fStripes[vertical ? 0 : std::min(kHorizontalDotStripe, fStripes.size() - 1)];
    int32_t live = 0;
    const ZCModulationBinding& binding = stripe.binding;
    if (binding.depth == nullptr || binding.value == nullptr || !WidgetSupport::FirstGraphElement(*binding.depth, live)) return;
    // The live value is the slider's value plus the first graph element of the depth. Clamping
    // turns infinities into an end of the range, and the test after it catches NaN.
    const double c = std::clamp(binding.value->GetValue() + live, 0.0, 1000.0);
    if (!std::isfinite(c)) return;
    // The dot's path is centred in the extent: with extent 200, path 160 and a live value of 500,
    // t is 80 + 20 = 100.
    const int t = int(std::trunc(c * 0.001 * fDotPathLength + ((stripe.extent - fDotPathLength) >> 1)));
    const Rect& r = stripe.rect;
    qrGS::ZCStGSFrameStructWriter frame(writer, ZURect<int>{r.top, r.left, r.bottom, r.right});
    // The vertical case measures from the far end, as the stripes do, so dot and spans move the
    // same way.
    if (vertical) WidgetSupport::DrawDot(writer, fDotPosition, short(uint16_t(stripe.extent - t) - 2), fDotColor);
    else WidgetSupport::DrawDot(writer, short(t - 2), fDotPosition, fDotColor);
}

} // namespace qrQuarviV12_6_0_140

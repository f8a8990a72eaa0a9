/*
 * Keeps a scroll bar's thumb in step with two registered parameters and turns mouse input back
 * into changes of them. UpdatePointerSelf computes the thumb from the scroll and zoom values, and
 * drawing and hit testing both use that stored rect. A press on the thumb records the grab offset
 * and starts a drag, while a press elsewhere pages the scroll value. MouseDragSelf then maps the
 * pointer to a scroll value through stateForPointer, the inverse of the thumb calculation.
 * FinishCreateSelf has to run before the first update because it sets the minimum thumb sizes.
 */
#include "quarvilib/gui/widgets/CScroller.h"

#include <algorithm>
#include <cmath>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/widgets/CIncDec.h"
#include "quarvilib/gui/widgets/Toggles.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using T = ERegisterType;

short Nearest(double value) { return short(std::lround(value)); }

// Pointer subtraction gives the index, so the registration must be an element of this control's
// own list. OffsetParamIter takes such an index and not a pointer.
std::size_t PositionOf(const ZCGUIControl& control, const ZCParamRegistrationData* registration) {
    return std::size_t(registration - control.GetRegistrations().data());
}

} // namespace

CScroller::CScroller(CStandardGUI_X* owner) : ZCGUIControl(owner) {
    SetDirection(eVertical);
    ControlFlags().set(DisplayCursor, false);
}

// Sets rect and centre together, because the grab offset is measured from the centre and would be
// wrong if the two differed.
void CScroller::setThumb(const Rect& rect) {
    fThumb = rect;
    fCenter = {short((rect.left + rect.right) / 2), short((rect.top + rect.bottom) / 2)};
}

// The thumb fills the track until the first update. Its minimum length is a tenth of the track but
// at least 15: a height of 300 gives 30, a height of 100 gives 15.
int CScroller::FinishCreateSelf() {
    const Rect& drawable = GetDrawableRect();
    setThumb(drawable);
    fMinWidth = std::max(15, (drawable.right - drawable.left) / 10);
    fMinHeight = std::max(15, (drawable.bottom - drawable.top) / 10);
    return 0;
}

int CScroller::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements())
        if (child->GetName() == "ScrollColor")
            XML::ReadFromXML_ZCRGBAColor(child, fColor);
        else
            ReadFromXMLCustom(child);
    return 0;
}

XML::CXMLElement* CScroller::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element != nullptr && (fColor.red != 0 || fColor.green != 0 || fColor.blue != 0))
        element->push_back(XML::WriteToXML_ZCRGBAColor(fColor, new XML::CXMLElement("ScrollColor", "")));
    return element;
}

void CScroller::UpdatePointerSelf(int64_t key) {
    (void)key;
    const ZCParamRegistrationData* scroll = LastRegisteredTo(*this, T::ScrollX, T::ScrollY);
    const ZCParamRegistrationData* zoomRegistration = LastRegisteredTo(*this, T::ZoomX, T::ZoomY);
    const double v = scroll != nullptr ? scroll->GetValue() * 0.001 : 0;
    double zoom = 1;
    if (zoomRegistration != nullptr && zoomRegistration->GetAlgorithm() != nullptr)
        zoom = zoomRegistration->GetAlgorithm()->GetParamRealWorld(zoomRegistration->GetParamIndex());
    // Written as a negated test so that NaN, which fails every comparison, also falls back to 1.
    if (!(zoom > 0)) zoom = 1; // a zoom of 0 or less would make no thumb
    const Rect& drawable = GetDrawableRect();
    Rect thumb = drawable;
    const int height = drawable.bottom - drawable.top;
    const int width = drawable.right - drawable.left;
    if (GetDirection() == eVertical) {
        // The thumb shrinks as the zoom grows, down to the minimum. With a height of 300, zoom 2
        // gives 150, while zoom 20 would give 15 and is raised to 30.
        const short length = short(std::max(fMinHeight, double(Nearest(height / zoom))));
        // A vertical bar is inverted: scroll 1000 puts the thumb at the top. With height 300,
        // length 150 and scroll 200 the top lies 0.8 * 150 = 120 below the track's top.
        thumb.top = short(Nearest((1 - v) * (height - length)) + drawable.top);
        thumb.bottom = short(thumb.top + length);
    } else if (GetDirection() == eHorizontal) {
        const short length = short(std::max(fMinWidth, double(Nearest(width / zoom))));
        thumb.left = short(Nearest(v * (width - length)) + drawable.left);
        thumb.right = short(thumb.left + length);
    }
    setThumb(thumb);
}

int CScroller::GetDrawInstructions(Writer& writer) {
    const Rect& drawable = GetDrawableRect();
    // Rects are drawn relative to the drawable's corner, while fThumb is stored in the same
    // coordinates as the drawable, so its origin is subtracted below.
    writer.DrawSolidRect(ZCRGBAColor{0, 0, 0, 255},
                         Rect{0, 0, short(drawable.bottom - drawable.top), short(drawable.right - drawable.left)});
    writer.DrawSolidRect(fColor, Rect{short(fThumb.top - drawable.top), short(fThumb.left - drawable.left),
                                      short(fThumb.bottom - drawable.top), short(fThumb.right - drawable.left)});
    return 0;
}

CScroller::Buffer* CScroller::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    if (!event.GetMouseButtonPressed()[PluginViewManager::ePrimaryButton]) return nullptr;
    track = false;
    valueRange = {50000, 50000, -50000, -50000};
    const Point pointer = event.GetMouseLocation();
    if (pointer.h >= fThumb.left && pointer.h < fThumb.right && pointer.v >= fThumb.top && pointer.v < fThumb.bottom) {
        // Keeps the distance from pointer to centre so the thumb doesn't jump when grabbed. With
        // the centre at 100 and a press at 110 the offset is -10, and a drag to 130 puts the
        // centre at 120.
        fGrabOffset = {short(fCenter.h - pointer.h), short(fCenter.v - pointer.v)};
        fDragging = true;
        if (event.GetKeyModifiers()[PluginViewManager::eAltKey]) track = true;
        return nullptr;
    }
    // A press beside the thumb pages once, and clearing the flag makes the drag handler ignore the
    // moves that follow it.
    fDragging = false;
    double page = 0;
    // Paging below a vertical thumb is negative because the scroll value falls towards the bottom.
    if (GetDirection() == eVertical) page = pointer.v > fThumb.top ? -kPageStep : kPageStep;
    if (GetDirection() == eHorizontal) page = pointer.h < fThumb.left ? -kPageStep : pointer.h >= fThumb.right ? kPageStep : 0;
    const ZCParamRegistrationData* scroll = LastRegisteredTo(*this, T::ScrollX, T::ScrollY);
    if (page == 0 || scroll == nullptr) return nullptr;
    return OffsetParamIter(PositionOf(*this, scroll), page);
}

// Only the thumb's length is used, not its position, so the result doesn't depend on how recently
// the thumb was moved. With track 300, length 150 and a wanted centre of 195, the top is 120 and
// the state 1000 - 800 = 200.
double CScroller::stateForPointer(Point pointer, double current) const {
    const Rect& drawable = GetDrawableRect();
    if (GetDirection() == eVertical) {
        const int length = fThumb.bottom - fThumb.top;
        const int track = drawable.bottom - drawable.top;
        // A thumb as long as its track can't move, and the division below would be by zero.
        if (length >= track) return current;
        const int top = pointer.v + fGrabOffset.v - length / 2 - drawable.top;
        return std::clamp(1000 - double(top) / (track - length) * 1000, 0.0, 1000.0);
    }
    const int length = fThumb.right - fThumb.left;
    const int track = drawable.right - drawable.left;
    if (length >= track) return current;
    const int left = pointer.h + fGrabOffset.h - length / 2 - drawable.left;
    return std::clamp(double(left) / (track - length) * 1000, 0.0, 1000.0);
}

CScroller::Buffer* CScroller::MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) {
    (void)valueRange;
    if (!fDragging) return nullptr;
    const bool vertical = GetDirection() == eVertical;
    const bool horizontal = GetDirection() == eHorizontal;
    if (event.GetKeyModifiers()[PluginViewManager::eAltKey]) {
        ZCParamRegistrationData* zoom = LastRegisteredTo(*this, T::ZoomX, T::ZoomY);
        // Zoom follows movement across the bar: dx for a vertical one, dy for a horizontal one.
        const double across = vertical ? dx : horizontal ? dy : 0;
        if (zoom == nullptr || across == 0) return nullptr;
        return zoom->OffsetParamValueToNextDifferentValue(across, T::None, nullptr);
    }
    ZCParamRegistrationData* scroll = LastRegisteredTo(*this, T::ScrollX, T::ScrollY);
    if (scroll == nullptr) return nullptr;
    double state = scroll->GetValue();
    // The state comes from the pointer's position and not from summed deltas, so going past an end
    // and back doesn't shift the thumb under the pointer. A move purely across the bar keeps the
    // present value.
    if ((vertical && dy != 0) || (horizontal && dx != 0)) state = stateForPointer(event.GetMouseLocation(), state);
    return scroll->SetParamValue(state, T::None);
}

} // namespace qrQuarviV12_6_0_140

/*
 * Turns a registered state in 0..1000 into a thumb position along one axis, and a drag of that
 * thumb back into parameter changes. The XML readers collect rectangles and images,
 * FinishCreateSelf() settles the rectangles, and CalcThumbSize() derives the centres and travel
 * that later updates rely on. An update runs from UpdatePointerSelf() through GetSliderPosition(),
 * UpdateSliderGUI() and SetThumbRect() to followThumb(), which moves dependent windows along. The
 * mouse methods share fGrabOffset, set on press, used while drawing and read again on release.
 * Drawing reads the stored rectangles and hands the slit to the meter's static routine.
 */
#include "quarvilib/gui/widgets/CSlider_X.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "quarvilib/controls/ControlXML.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/widgets/CVuMeter_X.h"
#include "quarvilib/gui/widgets/WidgetSupport.h"

namespace qrQuarviV12_6_0_140 {

// Just stores the point; the slider's MouseUpSelf() calls it to say where the cursor belongs after
// a drag.
void ZCGUIControl::SetCursorPosOnRelease(Point point) { fReleasePosition = point; }
namespace {

using T = ERegisterType;
using ControlXML::AppendChild;
using ControlXML::Attribute;
using WidgetSupport::Inside;
using WidgetSupport::Offset;
using WidgetSupport::Overlap;
using WidgetSupport::TopLeft;

// The position in this array is the slot index, so the order matters: "Disabled" is slot 4, the
// slot the meter routine looks up when it draws a disabled slit.
constexpr std::array<const char*, ZCGUIControl::kNumSelectionSlots> kSlotNames = {"Idle",   "Automated", "Selected",
                                                                                  "Active", "Disabled",  "Hover"};
constexpr std::size_t kSlitSelectionSlots = 6;

ZURect<short> ReadSliderRect(const XML::CXMLElement& element) {
    ZURect<short> rect{};
    XML::ReadFromXML_ZURect(&element, rect);
    return rect;
}

// Looks at the first child and no further; a matching element in a later position counts as
// missing and gives null.
const XML::CXMLElement* FirstChildNamed(const XML::CXMLElement& element, const char* name) {
    const auto& children = element.GetSubElements();
    return !children.empty() && children.front()->GetName() == name ? children.front() : nullptr;
}

void ReadSelectionSlots(const XML::CXMLElement& selection, ZCBaseImageVector& images, ZTResContainerType*& container) {
    for (const XML::CXMLElement* child : selection.GetSubElements()) {
        if (child->GetName() != "Image") continue;
        const std::string type = Attribute(*child, "Type");
        // An unknown or missing Type makes std::find return end(), so slot equals the array size
        // and the next line skips the image.
        const auto slot = std::find(kSlotNames.begin(), kSlotNames.end(), type) - kSlotNames.begin();
        if (std::size_t(slot) >= kSlotNames.size()) continue;
        auto image = std::make_unique<ZCBaseImage>(container);
        image->ReadFromXML(child);
        // A result of 0 means the vector has taken the image over, so the pointer is released;
        // otherwise the unique_ptr deletes it.
        if (images.InsertImage(image.get(), std::size_t(slot)) == 0) image.release();
    }
}

void WriteSelectionSlots(ZCBaseImageVector& images, XML::CXMLElement& selection) {
    for (std::size_t slot = 0; slot < kSlotNames.size(); ++slot) {
        ZCBaseImage* image = images.GetImagePtr(slot, 0);
        // Empty slots and images without a resource of their own are left out; the Type written
        // below lets ReadSelectionSlots() put the others back into the same slot.
        if (image == nullptr || image->GetOwnResID() == ZCBaseImage::kNoResID) continue;
        XML::CXMLElement* child = AppendChild(selection, "Image");
        image->WriteToXML(child);
        child->SetAttrib("Type", kSlotNames[slot]);
    }
}

} // namespace

CSlider_X::CSlider_X(CStandardGUI_X* owner)
    : ZCGUIControl(owner),
      fShadow(CDrawable::ResourceContainer()),
      fSlitBackground(CDrawable::ResourceContainer(), 0),
      fSlitForeground(CDrawable::ResourceContainer(), 0),
      fSlitSelection(CDrawable::ResourceContainer(), kSlitSelectionSlots) {
    // In this class the direction steers the slit's meter; the thumb's axis comes from
    // IsVertical() instead.
    SetDirection(eVertical);
}

CSlider_X::CSlider_X(const CSlider_X& other) = default;

// Null when the lead index is negative or past the end, so callers have to test the result. The
// pointer refers into the registrations container and should not be kept while that container
// changes.
ZCParamRegistrationData* CSlider_X::LeadRegistration() {
    const int32_t lead = GetLeadRegistrationIndex();
    auto& registrations = GetRegistrations();
    return lead >= 0 && std::size_t(lead) < registrations.size() ? &registrations[std::size_t(lead)] : nullptr;
}

const ZCParamRegistrationData* CSlider_X::LeadRegistration() const {
    return const_cast<CSlider_X*>(this)->LeadRegistration();
}

// Evaluated afresh on each call, while the centres and travel are stored. If the lead registration
// or its flags change, CalcThumbSize() has to run again, or the stored values belong to the other
// axis. Without a lead registration the slider is horizontal.
bool CSlider_X::IsVertical() const {
    const ZCParamRegistrationData* lead = LeadRegistration();
    return lead != nullptr && (lead->GetRegisterFlag(T::MouseVertical) || lead->GetRegisterFlag(T::MouseDrawHorizontal));
}

// XML.

int CSlider_X::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    // Elements not recognised below, including an "Image" whose Type is not "Shadow", go on to
    // ReadFromXMLCustom(), so a derived slider can add its own.
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        if (name == "Slit") ReadFromXMLSliderSlit(*child);
        else if (name == "ThumbMovementArea") fThumbArea = ReadSliderRect(*child);
        else if (name == "BackGroundPictRect") fBackgroundRect = ReadSliderRect(*child);
        else if (name == "TextWindowRelativeToThumb") fTextWindowOffset = ReadSliderRect(*child);
        else if (name == "Image" && Attribute(*child, "Type") == "Shadow") fShadow.ReadFromXML(child);
        else if (name == "ResetFromRect") fResetFromRect = true;
        else ReadFromXMLCustom(child);
    }
    return 0;
}

// Empties the two rectangles first, so one missing from the new element does not keep its old
// value; FinishCreateSelf() replaces an empty one with the drawable rectangle. The slit, shadow,
// text window and reset flag keep their earlier values when their elements are absent.
int CSlider_X::UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    fThumbArea = {};
    fBackgroundRect = {};
    return ReadFromXMLWithAlgSelf(element, algorithm);
}

void CSlider_X::ReadFromXMLSliderSlit(const XML::CXMLElement& element) {
    // Set even for a "Slit" element without images, because this flag, not the image vectors,
    // decides whether the slit is updated, drawn and written back.
    fSlitPresent = true;
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        const XML::CXMLElement* list = FirstChildNamed(*child, "ImageList");
        if (list == nullptr) continue;
        if (child->GetName() == "ForeGroundImageList") fSlitForeground.ReadFromXML(list);
        else if (child->GetName() == "BackGroundImageList") fSlitBackground.ReadFromXML(list);
        else if (child->GetName() == "SelectionImageList")
            if (const XML::CXMLElement* selection = FirstChildNamed(*list, "Selection"))
                ReadSelectionSlots(*selection, fSlitSelection, CDrawable::ResourceContainer());
    }
}

// Mirrors the nesting ReadFromXMLSliderSlit() expects: "ImageList" must be the first child of its
// wrapper and "Selection" the first child of that list, or reading finds nothing.
void CSlider_X::WriteToXMLSliderSlit(XML::CXMLElement& element) {
    XML::CXMLElement* slit = AppendChild(element, "Slit");
    fSlitForeground.WriteToXML(AppendChild(*AppendChild(*slit, "ForeGroundImageList"), "ImageList"));
    fSlitBackground.WriteToXML(AppendChild(*AppendChild(*slit, "BackGroundImageList"), "ImageList"));
    XML::CXMLElement* list = AppendChild(*AppendChild(*slit, "SelectionImageList"), "ImageList");
    WriteSelectionSlots(fSlitSelection, *AppendChild(*list, "Selection"));
}

XML::CXMLElement* CSlider_X::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return element;
    if (fSlitPresent) WriteToXMLSliderSlit(*element);
    // A rectangle equal to the drawable one is what FinishCreateSelf() fills in by default, so it
    // is not written.
    if (!(fThumbArea == GetDrawableRect())) XML::WriteToXML_ZURect(fThumbArea, AppendChild(*element, "ThumbMovementArea"));
    if (!(fBackgroundRect == GetDrawableRect()))
        XML::WriteToXML_ZURect(fBackgroundRect, AppendChild(*element, "BackGroundPictRect"));
    if (fTextWindowOffset.Width() > 0)
        XML::WriteToXML_ZURect(fTextWindowOffset, AppendChild(*element, "TextWindowRelativeToThumb"));
    if (fResetFromRect) AppendChild(*element, "ResetFromRect");
    if (fShadow.GetOwnResID() != ZCBaseImage::kNoResID) {
        XML::CXMLElement* image = AppendChild(*element, "Image");
        fShadow.WriteToXML(image);
        image->SetAttrib("Type", "Shadow");
    }
    return element;
}

// Geometry.

int CSlider_X::FinishCreateSelf() {
    // The defaults must be taken before CalcThumbSize() runs, since with SliderMouseTrackKnob
    // followThumb() shrinks the drawable rectangle to the thumb.
    if (fThumbArea.IsEmpty()) fThumbArea = GetDrawableRect();
    if (fBackgroundRect.IsEmpty()) fBackgroundRect = GetDrawableRect();
    // Intersects the two rectangles in the order top, left, bottom, right, so the thumb cannot
    // travel outside the background. A thumb area starting at left 5 over a background starting at
    // left 20 ends up starting at 20.
    fThumbArea = {std::max(fThumbArea.top, fBackgroundRect.top), std::max(fThumbArea.left, fBackgroundRect.left),
                  std::min(fThumbArea.bottom, fBackgroundRect.bottom), std::min(fThumbArea.right, fBackgroundRect.right)};
    auto& registrations = GetRegistrations();
    // The text that follows the knob needs a window; one is created just when the first
    // registration has none, and UpdateValue() follows so that it does not start without the
    // value.
    if (GetControlFlag(SliderTextFollowKnob) && !registrations.empty() && registrations.front().GetValueWin() == nullptr) {
        registrations.front().SetValueWin(new ZCStaticText(CDrawable::ResourceContainer()));
        registrations.front().UpdateValue();
    }
    // Starts as the whole area because SetThumbRect() ignores an empty rectangle. CalcThumbSize()
    // then cuts it to the thumb's length along the axis; across the axis it keeps the area's full
    // extent.
    fThumbRect = fThumbArea;
    CalcThumbSize();
    return 0;
}

// Derives the thumb geometry from the first selection image and then places the thumb. Without
// that image it returns early, leaving the sizes as they were.
void CSlider_X::CalcThumbSize() {
    ZCBaseImage* frame0 = SelectionImages().GetImagePtr(0, 0);
    if (frame0 == nullptr) return;
    fThumbWidth = frame0->GetDefaultWidth();
    fThumbHeight = frame0->GetDefaultHeight();
    fHalfWidth = int16_t(fThumbWidth / 2);
    fHalfHeight = int16_t(fThumbHeight / 2);
    // The rest takes the odd pixel, so half plus rest gives the exact size: a height of 21 splits
    // into 10 and 11.
    fRestWidth = int16_t(fThumbWidth - fHalfWidth);
    fRestHeight = int16_t(fThumbHeight - fHalfHeight);
    if (IsVertical()) {
        // Vertical example: an area from 10 to 210 with a thumb 21 high puts the centre at 20 for
        // state 1000 and at 199 for state 0, a travel of 179 pixels.
        fCentreAt1000 = fThumbArea.top + fHalfHeight;
        fCentreAt0 = fThumbArea.bottom - fRestHeight;
        fTravel = fCentreAt0 - fCentreAt1000;
        fCurrentCentre = fCentreAt1000;
        fThumbRect.bottom = short(fThumbRect.top + fThumbHeight);
    } else {
        fCentreAt0 = fThumbArea.left + fRestWidth;
        fCentreAt1000 = fThumbArea.right - fHalfWidth;
        fTravel = fCentreAt1000 - fCentreAt0;
        fCurrentCentre = fCentreAt0;
        fThumbRect.right = short(fThumbRect.left + fThumbWidth);
    }
    // States per pixel of travel; the lower bound of 1 avoids a division by zero when the thumb
    // fills the area.
    fVerticalFactor = 1000.0 / std::max(1, fThumbArea.Height() - fThumbHeight);
    fHorizontalFactor = 1000.0 / std::max(1, fThumbArea.Width() - fThumbWidth);
    UpdatePointerSelf(GetLeadRegistrationIndex());
}

void CSlider_X::Move(short x, short y) {
    // The shift has to be worked out before the base class moves the control, because it is
    // measured from the old drawable rectangle.
    const short dx = short(x - GetDrawableRect().left);
    const short dy = short(y - GetDrawableRect().top);
    ZCGUIControl::Move(x, y);
    fBackgroundRect = Offset(fBackgroundRect, dx, dy);
    fThumbArea = Offset(fThumbArea, dx, dy);
    fThumbRect = Offset(fThumbRect, dx, dy);
    // The stored centres are absolute coordinates, so they must be recomputed from the shifted
    // area.
    CalcThumbSize();
}

CSlider_X::Point CSlider_X::CalcRelativeClickPoint(Point point) const {
    return {short(point.h - fThumbRect.left), short(point.v - fThumbRect.top)};
}

std::pair<double, double> CSlider_X::GetTouchDelta(Point a, Point b) const {
    // The horizontal delta comes first. The vertical one is negated because v grows downwards
    // while the state grows upwards: with a factor of 5, a point 10 pixels above the other gives
    // +50.
    return {fHorizontalFactor * (a.h - b.h), -fVerticalFactor * (a.v - b.v)};
}

// Position.

void CSlider_X::UpdatePointerSelf(int64_t key) {
    // The thumb shows GetSliderPosition() whichever registration changed; the key just selects the
    // registration that UpdateSliderGUI() checks for a slit image. A negative key becomes index 0.
    double position = GetSliderPosition();
    UpdateSliderGUI(key < 0 ? 0ul : static_cast<unsigned long>(key), position);
}

double CSlider_X::GetSliderPosition() {
    const auto& registrations = GetRegistrations();
    if (registrations.empty()) return 0.0;
    const double state = registrations.front().GetValue();
    return std::isfinite(state) ? std::clamp(state, 0.0, 1000.0) : 0.0;
}

void CSlider_X::UpdateSliderGUI(unsigned long index, double& position) {
    // The position is a reference, so the caller also sees the replacement by 0.
    if (!std::isfinite(position)) position = 0.0;
    auto& registrations = GetRegistrations();
    if (fSlitPresent) {
        // A DisplayOnly registration carries an image index for the slit, not a level; its state
        // is cut to a whole number, and negative or non-finite states leave the current image
        // alone.
        if (index < registrations.size() && registrations[index].GetRegisterFlag(T::DisplayOnly)) {
            const double state = registrations[index].GetValue();
            if (state >= 0 && std::isfinite(state)) fSlitForeground.SetCurrentImage(std::size_t(state));
        }
        fSlitLevel = position < 0 ? 0.0 : position * 0.001;
    }
    double fraction = position * 0.001;
    // Logarithmic scale that still maps 0 to 0 and 1000 to 1. Position 500 gives (sqrt(1001) - 1)
    // / 1000, about 0.031, so the thumb stays near the low end for much of the range. The slit
    // level above remains linear.
    if (GetControlFlag(SliderLogResolution)) fraction = (std::pow(10.0, position * 0.001 * std::log10(1001.0)) - 1) * 0.001;
    // Vertical travel is counted from the 1000 end at the top. With that end at 20 and a travel of
    // 179, a fraction of 0.25 gives 20 + trunc(134.25) = 154.
    fCurrentCentre = IsVertical() ? fCentreAt1000 + int32_t(std::trunc((1 - fraction) * fTravel))
                                  : fCentreAt0 + int32_t(std::trunc(fraction * fTravel));
    SetThumbRect(fCurrentCentre);
}

void CSlider_X::SetThumbRect(int centre) {
    if (fThumbRect.IsEmpty()) return;
    if (IsVertical()) {
        // Half on one side and rest on the other match the end centres from CalcThumbSize(), so
        // the thumb keeps its size and touches the area's edges at both ends; the horizontal case
        // swaps the two.
        fThumbRect.top = short(centre - fHalfHeight);
        fThumbRect.bottom = short(centre + fRestHeight);
    } else {
        fThumbRect.left = short(centre - fRestWidth);
        fThumbRect.right = short(centre + fHalfWidth);
    }
    fThumbCentre = {short((fThumbRect.left + fThumbRect.right) / 2), short((fThumbRect.top + fThumbRect.bottom) / 2)};
    followThumb();
}

void CSlider_X::followThumb() {
    ZCParamRegistrationData* lead = LeadRegistration();
    if (lead == nullptr) return;
    if (GetControlFlag(SliderIconFollowKnob)) lead->SetBitmapWin(fThumbRect);
    if (GetControlFlag(SliderTextFollowKnob) && lead->GetValueWin() != nullptr) {
        // The text offset is relative to the thumb's top left corner; without one, the text takes
        // the thumb's own rectangle.
        const Rect at = fTextWindowOffset.IsEmpty() ? fThumbRect : Offset(fTextWindowOffset, fThumbRect.left, fThumbRect.top);
        lead->GetValueWin()->SetTextWinRect(at);
        lead->GetValueWin()->SetDrawableRect(at);
    }
    // From here on the drawable rectangle is the thumb, not the track, so code that needs the
    // track has to use fBackgroundRect or fThumbArea.
    if (GetControlFlag(SliderMouseTrackKnob)) SetDrawableRect(fThumbRect);
}

double CSlider_X::ThumbPositionToState(Point grab, Point point) const {
    const Rect extent = GetMovementRect();
    if (IsVertical()) {
        // Removing the grab offset turns the pointer position into the wanted thumb centre. With
        // an extent from 0 to 221, a thumb 21 high, no grab offset and the pointer at 60, the
        // result is (1 - 49.5 / 200) * 1000 = 752.5.
        const double u = point.v - extent.top - grab.v;
        return (1 - (u - fThumbHeight * 0.5) / std::max(1, extent.Height() - fThumbHeight)) * 1000;
    }
    const double u = point.h - extent.left - grab.h;
    return (u - fThumbWidth * 0.5) / std::max(1, extent.Width() - fThumbWidth) * 1000;
}

// Mouse.

CSlider_X::Buffer* CSlider_X::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    Buffer* chain = ZCGUIControl::MouseDownSelf(event, valueRange, track);
    const Point at = event.GetMouseLocation();
    // Remembers where the thumb was gripped, so it does not jump to the pointer when the drag
    // starts: a press at v 160 with the centre at 154 stores 6, which ThumbPositionToState()
    // subtracts.
    fGrabOffset = {short(at.h - fThumbCentre.h), short(at.v - fThumbCentre.v)};
    return chain;
}

CSlider_X::Buffer* CSlider_X::MouseDrawSelf(Event& event, ZURect<double>& valueRange, double x, double y) {
    (void)valueRange;
    // Non-finite states never reach the parameters.
    const double state = std::max(0.0, ThumbPositionToState(fGrabOffset, Point{short(x), short(y)}));
    if (!std::isfinite(state)) return nullptr;
    const bool* modifiers = event.GetKeyModifiers();
    const bool alt = modifiers[int(ZEModifier::Alt)];
    Buffer* chain = nullptr;
    for (ZCParamRegistrationData& registration : GetRegistrations()) {
        // With Alt held the gesture resets every registration instead of moving it; the flag is
        // raised around each Reset() call and lowered straight after.
        if (alt) {
            SetNeedToResetParams(true);
            chain = Join(chain, registration.Reset());
            SetNeedToResetParams(false);
            continue;
        }
        // Taken against each registration's own value, so registrations that differ are given
        // different offsets towards the same state.
        const double offset = state - registration.GetValue();
        if (!std::isfinite(offset)) continue;
        // The break lets a registration that matches both draw types be moved once, not twice.
        for (const ERegisterType type : {T::MouseDrawHorizontal, T::MouseDrawVertical})
            if (registration.IsRegisteredToType(type, modifiers)) {
                chain = Join(chain, registration.OffsetParamValue(offset, type, modifiers));
                break;
            }
    }
    return chain;
}

CSlider_X::Buffer* CSlider_X::MouseUpSelf(Event& event) {
    // A double click, or an Alt click on the value text, leaves the release position unset.
    if (event.GetMouseClickCount() == PluginViewManager::eDoubleClick) return nullptr;
    if (event.GetKeyModifiers()[int(ZEModifier::Alt)] && Inside(GetValueRect(), event.GetMouseLocation())) return nullptr;
    // Points at the same spot of the thumb that was gripped, wherever the thumb ended up: a centre
    // of 90 and a grab offset of 6 give 96.
    SetCursorPosOnRelease({short(fThumbCentre.h + fGrabOffset.h), short(fThumbCentre.v + fGrabOffset.v)});
    return nullptr;
}

// Hit tests.

bool CSlider_X::IsPointInsideSelf(Point point, const Event* event) {
    // With Alt held, a slider that resets from its rectangle accepts points beyond the thumb. The
    // alpha test samples the thumb image at half its height, so the point's vertical position
    // matters just for the rectangle.
    if (event != nullptr && fResetFromRect && event->GetKeyModifiers()[int(ZEModifier::Alt)])
        return Inside(GetDrawableRect(), point) &&
               !AlphaSelectionImage().IsPixelTransparent({short(point.h - fThumbRect.left), short(fThumbHeight / 2)});
    return ZCGUIControl::IsPointInsideSelf(point, event);
}

bool CSlider_X::DoYouIntersectSelf(const Rect& rect, const Event* event) {
    (void)event;
    // The cheap rectangle test comes first; without an alpha image it also decides the result,
    // otherwise the pixels are compared.
    if (!Overlap(rect, fThumbRect)) return false;
    if (AlphaSelectionImage().GetResID() == ZCBaseImage::kNoResID) return true;
    return AnalyzeIfSelectRectTouchesAlphaSelection(rect, &fThumbRect);
}

// Drawing.

int CSlider_X::GetDrawInstructions(Writer& writer) {
    if (fSlitPresent)
        CVuMeter_X::GetDrawVUMeterInstructions(writer, GetDrawableRect(), fSlitBackground, fSlitForeground, fSlitSelection,
                                               GetDirection(), fSlitLevel, IsDisabled());
    // The rest sizes are rounded up, so 0 means no thumb size has been read yet, and the
    // calculation is tried again before drawing.
    if (fRestWidth == 0 || fRestHeight == 0) CalcThumbSize();
    if (!GetControlFlag(SliderNoBackground) && !BackgroundImages().Empty()) {
        writer.Remark("Slider background");
        writer.DrawPNG(BackgroundImages().GetCurrentImageResID(), {});
    }
    ZCGUIControl::GetDrawInstructions(writer);
    writer.Remark("Shadow");
    // The shadow is placed relative to the control's top left corner, whereas fThumbRect is in the
    // same coordinates as the drawable rectangle.
    const Rect at = WidgetSupport::RelativeTo(fThumbRect, TopLeft(GetDrawableRect()));
    writer.DrawPNGAtPosition(fShadow.GetOwnResID(), TopLeft(at), {});
    return 0;
}

int CSlider_X::GetDrawInstructionsControlBackground(Writer& writer) {
    CStandardGUI_X* gui = GetOwnerGUI();
    // Nothing to erase when the whole GUI is being redrawn or the control did not ask for erasing.
    if (gui == nullptr || gui->NeedToRedrawGUI() || !GetControlFlag(EraseWithBackground)) return 0;
    const Rect& drawable = GetDrawableRect();
    // The frame shifts the origin to the background's corner and has to stay in scope until the
    // base picture has been written.
    qrGS::ZCStGSFrameStructWriter frame(
        writer, ZURect<int>{fBackgroundRect.top - drawable.top, fBackgroundRect.left - drawable.left, 0, 0});
    return gui->GetDrawInstructionsBasePict(writer, fBackgroundRect);
}

} // namespace qrQuarviV12_6_0_140

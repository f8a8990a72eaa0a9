/*
 * Draws level meters in two forms: one fill image clipped to the level, and a strip of sections
 * with an image for each. UpdatePointerSelf() turns registration states into levels, image indexes
 * and boundaries, and GetDrawInstructions() later writes them to the stream. The single meter's
 * drawing routine is static and takes its data as arguments, so the slider can use it for its
 * slit. The sectioned meter needs its order kept: reading the XML counts the boundaries,
 * FinishCreateSelf() allocates them, and updates can then fill in the inner ones.
 */
#include "quarvilib/gui/widgets/CVuMeter_X.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "quarvilib/controls/ControlXML.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/widgets/WidgetSupport.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using T = ERegisterType;
using ControlXML::AppendChild;
using ControlXML::Attribute;
// Index of the "Disabled" image among the selection states.
constexpr std::size_t kDisabledImage = 4;

// Black counts as no colour, whatever its alpha, so a black text colour is not written to the XML.
bool HasColour(const ZCRGBAColor& color) { return color.red != 0 || color.green != 0 || color.blue != 0; }

} // namespace

// Keeps the current image when its index cannot be read, when it is already the wanted one, or
// when the new index is out of range.
void UpdateImageIndex(unsigned int index, ZCBaseImageVector& images) {
    std::uint64_t current = 0;
    if (images.GetCurrentImageIndex(current) != 0 || current == index || index >= images.GetImagesVectorSize()) return;
    images.SetCurrentImage(index);
}

// The single-image meter.

CVuMeter_X::CVuMeter_X(CStandardGUI_X* owner) : ZCGUIControl(owner) { SetDirection(eVertical); }

// Converts thousandths to a fraction: 250 gives 0.25, and negative states give 0.
double CVuMeter_X::CalculateVUValueByParamValue(double state) { return state < 0 ? 0.0 : state * 0.001; }

void CVuMeter_X::GetDrawVUMeterInstructions(Writer& writer, const Rect& rect, ZCBaseImageVector& background,
                                            ZCBaseImageVector& fill, ZCBaseImageVector& states, int32_t direction,
                                            double level, bool disabled) {
    writer.Remark("bmpBKGVec.DrawCurrentImage");
    writer.DrawPNG(background.GetCurrentImageResID(), {});
    const short height = rect.Height();
    const short width = rect.Width();
    Rect clip{0, 0, height, width};
    // A vertical meter fills from the bottom, so its top edge moves: at level 0.25 and height 200
    // the clip starts at 150 and shows the lower 50 rows. A horizontal one of width 200 ends at
    // 50.
    if (direction == eVertical) clip.top = short(std::trunc((1.0 - level) * height));
    else clip.right = short(std::trunc(width * level));
    // The text is assembled just for writers that keep remarks, which spares the string work on
    // other draws.
    if (writer.WritesRemarks())
        writer.Remark(("Draw VU at " + std::to_string(clip.left) + " - " + std::to_string(clip.top)).c_str());
    // A disabled meter shows its state image unclipped in place of the fill, or no fill at all
    // when that slot is empty.
    if (!disabled) writer.DrawPNGAtPositionClipped(fill.GetCurrentImageResID(), Point{0, 0}, clip, {});
    else if (ZCBaseImage* image = states.GetImagePtr(kDisabledImage, 0)) writer.DrawPNG(image->GetResID(), {});
}

int CVuMeter_X::FinishCreateSelf() {
    ZCBaseImage* frame0 = SelectionImages().GetImagePtr(0, 0);
    // Without a fill image of its own, the meter borrows the resource of the first selection
    // image.
    if (frame0 != nullptr && ForegroundImages().GetCurrentImageResID() == ZCBaseImage::kNoResID) {
        if (ForegroundImages().GetCurrentImage() == nullptr) ForegroundImages().AddImage(new ZCBaseImage(CDrawable::ResourceContainer()));
        // Fetched again because the vector may have been empty until the line above added an
        // image.
        if (ZCBaseImage* fill = ForegroundImages().GetCurrentImage()) fill->SetResID(frame0->GetOwnResID());
    }
    // A second general rectangle, when present, replaces the drawable one, and the level is later
    // scaled to it.
    if (!GetGeneralRect(1).IsEmpty()) SetDrawableRect(GetGeneralRect(1));
    fLevel = 0;
    return 0;
}

int CVuMeter_X::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element != nullptr && element->SubElement("UsedAsFillControl") != nullptr) fUsedAsFillControl = true;
    return 0;
}

XML::CXMLElement* CVuMeter_X::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element != nullptr && fUsedAsFillControl) AppendChild(*element, "UsedAsFillControl");
    return element;
}

void CVuMeter_X::UpdatePointerSelf(int64_t key) {
    auto& registrations = GetRegistrations();
    if (key < 0 || std::size_t(key) >= registrations.size()) return;
    const ZCParamRegistrationData& registration = registrations[std::size_t(key)];
    if (!registration.GetRegisterFlag(T::DisplayOnly)) {
        // The level comes from the first registration, whichever ordinary registration triggered
        // the update.
        fLevel = CalculateVUValueByParamValue(registrations.front().GetValue());
        return;
    }
    const double state = registration.GetValue();
    // For a DisplayOnly registration the state is an image index: 2.7 selects image 2, and
    // negative or non-finite states select image 0 before the conversion to unsigned could go
    // wrong.
    const auto index = state > 0 && std::isfinite(state) ? static_cast<unsigned int>(state) : 0u;
    UpdateImageIndex(index, BackgroundImages());
    UpdateImageIndex(index, ForegroundImages());
}

int CVuMeter_X::GetDrawInstructions(Writer& writer) {
    GetDrawVUMeterInstructions(writer, GetDrawableRect(), BackgroundImages(), ForegroundImages(), SelectionImages(),
                               GetDirection(), fLevel, IsDisabled());
    GetDrawInstructionsParamsData(writer);
    return 0;
}

CVuMeter_X::Buffer* CVuMeter_X::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    Buffer* chain = ZCGUIControl::MouseDownSelf(event, valueRange, track);
    // The step's changes are appended to the base class's chain; the lambda lends StepByOne() this
    // control's Join().
    return Join(chain, WidgetSupport::StepByOne(GetRegistrations(), event.GetKeyModifiers(),
                                                [this](Buffer* a, Buffer* b) { return Join(a, b); }));
}

// The meter of sections.

CMultipartVuMeter::CMultipartVuMeter(CStandardGUI_X* owner) : ZCGUIControl(owner), fMarker(CDrawable::ResourceContainer()) {
    SetDirection(eVertical);
}

int CMultipartVuMeter::FinishCreateSelf() {
    // New boundaries start at 0, and the inner ones stay there until UpdatePointerSelf() delivers
    // their states.
    fBoundaries.resize(fBoundaryCount);
    if (!fBoundaries.empty()) {
        // The front is set last, so a lone boundary, which means no sections, ends up as 0.
        fBoundaries.back() = 1.0;
        fBoundaries.front() = 0.0;
    }
    // Remembered here because WriteToXMLWithAlgSelf() writes this ID, not the marker's current
    // one.
    fWrittenMarkerResID = fMarker.GetOwnResID();
    return 0;
}

int CMultipartVuMeter::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        // Text that is not a number, or is negative, counts as 0 sections.
        if (name == "MeterSections") fBoundaryCount = uint16_t(std::max(0L, std::strtol(child->GetText().c_str(), nullptr, 10)));
        else if (name == "Image" && Attribute(*child, "Type") == "Marker") fMarker.ReadFromXML(child);
        else if (name == "TextNormalColor") XML::ReadFromXML_ZCRGBAColor(child, fNormalTextColor);
        else if (name == "TextClipColor") XML::ReadFromXML_ZCRGBAColor(child, fClipTextColor);
        else if (name == "ResetOnlyOnValueWin") fResetOnlyOnValueWin = true;
    }
    // The XML counts sections, but the code works with their edges, one more than that: 3 sections
    // have 4 boundaries. Writing subtracts the 1 again.
    ++fBoundaryCount;
    return 0;
}

XML::CXMLElement* CMultipartVuMeter::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return element;
    AppendChild(*element, "MeterSections", std::to_string(int(fBoundaryCount) - 1).c_str());
    if (fMarker.GetOwnResID() != ZCBaseImage::kNoResID) {
        XML::CXMLElement* image = AppendChild(*element, "Image");
        image->SetAttrib("ResID", int(fWrittenMarkerResID));
        image->SetAttrib("Type", "Marker");
    }
    if (fResetOnlyOnValueWin) AppendChild(*element, "ResetOnlyOnValueWin");
    if (HasColour(fNormalTextColor)) XML::WriteToXML_ZCRGBAColor(fNormalTextColor, AppendChild(*element, "TextNormalColor"));
    if (HasColour(fClipTextColor)) XML::WriteToXML_ZCRGBAColor(fClipTextColor, AppendChild(*element, "TextClipColor"));
    return element;
}

// A registration's position and flags decide what its state means: the first is the level, User1
// picks the image set, User2 places the marker, and the others set the boundary with their own
// index.
void CMultipartVuMeter::UpdatePointerSelf(int64_t key) {
    auto& registrations = GetRegistrations();
    if (key < 0 || std::size_t(key) >= registrations.size()) return;
    const std::size_t index = std::size_t(key);
    const ZCParamRegistrationData& registration = registrations[index];
    const double state = registration.GetValue();
    if (index == 0) {
        fLevel = CVuMeter_X::CalculateVUValueByParamValue(state);
    } else if (registration.GetRegisterFlag(T::User1)) {
        fImageSet = uint16_t(std::trunc(state));
    } else if (registration.GetRegisterFlag(T::User2)) {
        fMarkerPosition = int16_t(std::trunc(state));
        // Converts thousandths of the width to pixels, with a minimum of 25: at width 200 a state
        // of 500 gives 100, and a state of 10 gives 5. States below 1 were cut to 0 or less above,
        // which hides the marker.
        if (fMarkerPosition > 0)
            fMarkerPosition = int16_t(std::trunc(GetDrawableRect().Width() / 1000.0 * std::trunc(std::max(25.0, state))));
    } else if (index < fBoundaries.size()) {
        // Registration 2 with state 800 moves boundary 2 to 0.8.
        fBoundaries[index] = CVuMeter_X::CalculateVUValueByParamValue(state);
    }
}

int CMultipartVuMeter::GetDrawInstructions(Writer& writer) {
    // Each image set takes fBoundaryCount images: the base picture, then one for each section.
    // With 4 boundaries, set 1 has its base at index 4 and its sections at 5 to 7. It must be
    // selected on each draw because the sections change the current image.
    BackgroundImages().SetCurrentImage(std::size_t(fImageSet) * fBoundaryCount);
    writer.DrawPNG(BackgroundImages().GetCurrentImageResID(), {});
    for (unsigned short k = 1; k < fBoundaryCount && k < fBoundaries.size(); ++k) GetDrawInstructionsColorSegment(writer, k, fLevel);
    // Half the marker's width is subtracted so that its centre sits on the position.
    if (fMarker.GetOwnResID() != ZCBaseImage::kNoResID && fMarkerPosition > 0)
        writer.DrawPNGAtPosition(fMarker.GetOwnResID(), Point{short(fMarkerPosition - fMarker.GetDefaultWidth() / 2), 0}, {});
    // A level past the second last boundary has entered the last section, which turns the value
    // text to the clip colour. Drawing does not turn it back; a click on the value in
    // MouseDownSelf() does.
    auto& registrations = GetRegistrations();
    if (!registrations.empty() && registrations.front().GetValueWin() != nullptr && fBoundaries.size() >= 2 &&
        fLevel > fBoundaries[fBoundaries.size() - 2])
        registrations.front().GetValueWin()->SetTextColor(fClipTextColor);
    GetDrawInstructionsParamsData(writer);
    return 0;
}

void CMultipartVuMeter::GetDrawInstructionsColorSegment(Writer& writer, unsigned short section, double level) {
    if (section == 0 || section >= fBoundaries.size()) return;
    const double lo = fBoundaries[section - 1u];
    // Sections above the level are skipped, and the one containing it is cut off at the level.
    // With boundaries 0, 0.5, 0.75 and 1, level 0.625 and height 200, section 1 covers rows 100 to
    // 200, section 2 covers 75 to 100, and section 3 is not drawn.
    if (level < lo) return;
    const double hi = std::min(fBoundaries[section], level);
    const short height = GetDrawableRect().Height();
    const short width = GetDrawableRect().Width();
    const Rect clip = GetDirection() == eVertical
                          ? Rect{short(std::trunc((1 - hi) * height)), 0, short(std::trunc((1 - lo) * height)), width}
                          : Rect{0, short(std::trunc(lo * width)), height, short(std::trunc(hi * width))};
    // A disabled meter shows the base picture without sections.
    if (IsDisabled()) return;
    BackgroundImages().SetCurrentImage(section + std::size_t(fBoundaryCount) * fImageSet);
    writer.DrawPNGAtPositionClipped(BackgroundImages().GetCurrentImageResID(), Point{0, 0}, clip, {});
}

CMultipartVuMeter::Buffer* CMultipartVuMeter::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    // With the flag set, a click outside the value text does nothing, not even the base class's
    // handling; a click on it restores the normal text colour and sends 1.0 to the first
    // parameter.
    if (!fResetOnlyOnValueWin) return ZCGUIControl::MouseDownSelf(event, valueRange, track);
    const Rect value = GetValueRect();
    const Point at = event.GetMouseLocation();
    auto& registrations = GetRegistrations();
    if (registrations.empty() || !WidgetSupport::Inside(value, at))
        return nullptr;
    if (ZCStaticText* window = registrations.front().GetValueWin()) window->SetTextColor(fNormalTextColor);
    return registrations.front().SetParamValue(1.0, T::MouseDown, event.GetKeyModifiers());
}

} // namespace qrQuarviV12_6_0_140

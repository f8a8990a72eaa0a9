/*
 * Draws a level as a bar cut into three coloured zones. The XML read stores colours and two
 * real-world switch values, which FinishCreateSelf turns into fractions and zone rectangles once
 * the size, direction and registrations are known. After that, UpdatePointerSelf turns the first
 * registration's state into a 0..1 level, and GetDrawInstructions intersects the filled part with
 * the zones. Rectangles are relative to the control's own top left corner and ordered top, left,
 * bottom, right.
 */
#include "quarvilib/gui/widgets/ZCPolygonMeter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "quarvilib/controls/ControlXML.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/foundation/xml/XMLNumberConversions.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/widgets/WidgetSupport.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// The position in this table is the zone number, shared by fZoneColors and fZones; zone 0 is the
// lowest level.
constexpr const char* kZoneColorNames[] = {"MeterColor1", "MeterColor2", "MeterColor3"};

// Halves go up for values from 0 on: 24.5 gives 25 and 24.4 gives 24.
short Rounded(double value) { return short(std::trunc(value + 0.5)); }

} // namespace

ZCPolygonMeter::ZCPolygonMeter(CStandardGUI_X* owner) : ZCGUIControl(owner) { SetDirection(eVertical); }

// 500 gives 0.5 and 1250 is limited to 1. NaN would pass through the clamp and reach the pixel
// conversion, so a non-finite state, infinity included, counts as 0.
double ZCPolygonMeter::CalculateVUValueByParamValue(double state) {
    return std::isfinite(state) ? std::clamp(state, 0.0, 1000.0) * 0.001 : 0.0;
}

int ZCPolygonMeter::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        for (std::size_t zone = 0; zone < 3; ++zone)
            if (name == kZoneColorNames[zone]) XML::ReadFromXML_ZCRGBAColor(child, fZoneColors[zone]);
        if (name == "MeterClipColor") XML::ReadFromXML_ZCRGBAColor(child, fClipColor);
        else if (name == "BackgroundColor") {
            XML::ReadFromXML_ZCRGBAColor(child, fBackgroundColor);
            // The element's presence is what switches the background on; without it the meter
            // draws no background.
            fBackgroundOn = true;
        } else if (name == "ColorSwitchValues") {
            fSwitchValues.clear();
            XML::ReadFromXML_Float_Vector(child, fSwitchValues);
        }
    }
    return 0;
}

XML::CXMLElement* ZCPolygonMeter::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return element;
    for (std::size_t zone = 0; zone < 3; ++zone)
        XML::WriteToXML_ZCRGBAColor(fZoneColors[zone], ControlXML::AppendChild(*element, kZoneColorNames[zone]));
    XML::WriteToXML_ZCRGBAColor(fClipColor, ControlXML::AppendChild(*element, "MeterClipColor"));
    XML::WriteToXML_ZCRGBAColor(fBackgroundColor, ControlXML::AppendChild(*element, "BackgroundColor"));
    // The stored values are fractions after FinishCreateSelf, so 0.6 goes back as state 600 to
    // become a real-world value again. Without a registration there is no conversion, and the
    // element is written with an empty list.
    std::vector<double> realWorld;
    const auto& registrations = GetRegistrations();
    for (std::size_t i = 0; i < 2 && i < fSwitchValues.size() && !registrations.empty(); ++i)
        realWorld.push_back(registrations.front().StateToRealWorld(fSwitchValues[i] * 1000));
    XML::WriteToXML_Float_Vector(realWorld, ControlXML::AppendChild(*element, "ColorSwitchValues"));
    return element;
}

int ZCPolygonMeter::FinishCreateSelf() {
    const short h = GetDrawableRect().Height();
    const short w = GetDrawableRect().Width();
    fMeterRect = {0, 0, h, w};
    const auto& registrations = GetRegistrations();
    // Without a registration or two switch values the zones stay empty, so only clip mode can show
    // a level.
    if (registrations.empty() || fSwitchValues.size() < 2) return 0;
    // Converted in place: from here on fSwitchValues holds fractions of the range, no longer
    // real-world values.
    for (std::size_t i = 0; i < 2; ++i) fSwitchValues[i] = registrations.front().RealWorldToState(fSwitchValues[i]) / 1000;
    const double s0 = fSwitchValues[0];
    const double s1 = fSwitchValues[1];
    if (GetDirection() == eVertical) {
        // Vertical zones count from the bottom, hence 1 - s. With h = 100, s0 = 0.6 and s1 = 0.9
        // the zones span rows 40 to 100, 10 to 40 and 0 to 10. Neighbours compute their common
        // edge with the same expression, so rounding leaves no gap or overlap.
        fZones[0] = {Rounded((1 - s0) * h), 0, Rounded(double(h)), w};
        fZones[1] = {Rounded((1 - s1) * h), 0, Rounded((1 - s0) * h), w};
        fZones[2] = {0, 0, Rounded((1 - s1) * h), w};
    } else {
        fZones[0] = {0, 0, h, Rounded(s0 * w)};
        fZones[1] = {0, Rounded(s0 * w), h, Rounded(s1 * w)};
        fZones[2] = {0, Rounded(s1 * w), h, w};
    }
    return 0;
}

void ZCPolygonMeter::UpdatePointerSelf(int64_t key) {
    (void)key;
    if (!GetRegistrations().empty()) fMeterValue = CalculateVUValueByParamValue(GetRegistrations().front().GetValue());
}

int ZCPolygonMeter::GetDrawInstructions(Writer& writer) {
    if (fBackgroundOn) writer.DrawSolidRect(fBackgroundColor, fMeterRect);
    const double v = fMeterValue;
    if (v != 0) {
        // Example: v = 0.75 on a height of 100 fills rows 25 to 100. With zone edges at 40 and 10,
        // zone 0 paints 40 to 100, zone 1 paints 25 to 40 and zone 2 nothing.
        const Rect filled = GetDirection() == eVertical
                                ? Rect{Rounded((1 - v) * fMeterRect.bottom), 0, fMeterRect.bottom, fMeterRect.right}
                                : Rect{0, 0, fMeterRect.bottom, Rounded(fMeterRect.right * v)};
        if (fClipMode) {
            writer.DrawSolidRect(fClipColor, filled);
        } else {
            for (std::size_t zone = 0; zone < 3; ++zone) {
                Rect part{};
                if (filled.GetIntersection(fZones[zone], part)) writer.DrawSolidRect(fZoneColors[zone], part);
            }
        }
    }
    GetDrawInstructionsParamsData(writer);
    return 0;
}

// The base class handles the press first; the buffers of the step are then joined to its chain.
ZCPolygonMeter::Buffer* ZCPolygonMeter::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    Buffer* chain = ZCGUIControl::MouseDownSelf(event, valueRange, track);
    return Join(chain, WidgetSupport::StepByOne(GetRegistrations(), event.GetKeyModifiers(),
                                                [this](Buffer* a, Buffer* b) { return Join(a, b); }));
}

} // namespace qrQuarviV12_6_0_140

/*
 * Turns parameter values on a 0 to 1000 scale into arcs, radial marks, bars and bar marks, and
 * answers drawing, hit tests and cursor placement from that geometry. XML reading fills in sizes
 * and colours, then the finish step derives rectangles, scales and a table of points per degree,
 * so it has to run after the XML and before the first value update. Each value update caches
 * angles or edges, which the later draw, hit and mouse-up calls use without reading the values
 * again. Drags go straight to the registrations, and the resulting buffers are joined into one
 * chain for the caller.
 */
#include "quarvilib/gui/widgets/ArcsAndBars.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/ZCEventData.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using T = ERegisterType;
// The arc's unit square has its centre at (8192, 8192). Points on it, even with the band's
// thickness added, are stored as short.
constexpr double kHalfUnit = 8192;
constexpr double kUnit = 16384;
constexpr std::size_t kValueLists = 6;

const ZCRGBAColor kDefaultBand{0, 100, 200, 255};
const ZCRGBAColor kDefaultSwapped{200, 100, 0, 255};
const ZCRGBAColor kDefaultMark{255, 255, 255, 255};

// An index past the end picks the last colour: index 5 in a list of two gives entry 1. The list
// must not be empty, because size() - 1 would wrap; Complete sees to that.
const ZCRGBAColor& Pick(const std::vector<ZCRGBAColor>& list, uint16_t index) {
    return list[std::min<std::size_t>(index, list.size() - 1)];
}

// Fills by position, so colour indexes stay matched: with three base colours and one highlight,
// entries 1 and 2 are copied from the base. A longer highlight list is left alone.
void CompleteFrom(std::vector<ZCRGBAColor>& highlight, const std::vector<ZCRGBAColor>& base) {
    for (std::size_t i = highlight.size(); i < base.size(); ++i) highlight.push_back(base[i]);
}

/** The values of the first two registrations registered to "Graph". */
std::vector<double> GraphValues(const ZCGUIControl& control) {
    // The result holds zero, one or two values in registration order, and callers choose their
    // geometry by that count.
    std::vector<double> values;
    for (const ZCParamRegistrationData& registration : control.GetRegistrations())
        if (registration.GetRegisterFlag(T::Graph) && values.size() < 2) values.push_back(registration.GetValue());
    return values;
}

/** The colour index from a "User2" registration. */
void ReadColorIndex(const ZCGUIControl& control, int64_t key, uint16_t& index) {
    // A negative or too large key leaves the index as it was, as does a registration without the
    // User2 flag. The fraction is cut off, so 2.7 selects colour 2.
    if (key < 0 || std::size_t(key) >= control.GetRegistrations().size()) return;
    const ZCParamRegistrationData& registration = control.GetRegistrations()[std::size_t(key)];
    if (registration.GetRegisterFlag(T::User2)) index = uint16_t(std::trunc(registration.GetValue()));
}

// The right and bottom edges are outside, so a rectangle from 0 to 10 covers 0 through 9.
bool InValueRect(ZCGUIControl& control, ZCPoint2D<short> point) {
    const ZURect<short> rect = control.GetValueRect();
    return point.h >= rect.left && point.h < rect.right && point.v >= rect.top && point.v < rect.bottom;
}

// Either side may be null, in which case the other is returned as it is. Joining two real buffers
// needs the owner GUI; without one the first chain is returned.
ZCGUIControl::Buffer* Chain(ZCGUIControl& control, ZCGUIControl::Buffer* chain, ZCGUIControl::Buffer* next) {
    if (chain == nullptr) return next;
    if (next == nullptr || control.GetOwnerGUI() == nullptr) return chain;
    return control.GetOwnerGUI()->ChainBuffers(chain, next);
}

} // namespace

// Colours.

void ZSValueColors::Complete() {
    // The base lists must be filled before the highlight lists copy from them. A second call adds
    // nothing.
    if (band.empty()) band.push_back(kDefaultBand);
    if (swapped.empty()) swapped.push_back(kDefaultSwapped);
    if (mark.empty()) mark.push_back(kDefaultMark);
    CompleteFrom(highlight, band);
    CompleteFrom(swappedHighlight, swapped);
    CompleteFrom(markHighlight, mark);
}

const ZCRGBAColor& ZSValueColors::Band(bool hover, bool isSwapped, uint16_t index) const {
    return Pick(isSwapped ? (hover ? swappedHighlight : swapped) : (hover ? highlight : band), index);
}

const ZCRGBAColor& ZSValueColors::Mark(bool hover, uint16_t index) const { return Pick(hover ? markHighlight : mark, index); }

// Elements of the same name append, so their order in the XML becomes the colour index. The two
// mark names carry no prefix and are shared by arcs and bars. False tells the caller to try the
// element as something else.
bool ZSValueColors::Read(const XML::CXMLElement& element, const char* prefix) {
    const std::string p(prefix);
    const std::pair<std::string, std::vector<ZCRGBAColor>*> lists[kValueLists] = {
        {p + "Color", &band},          {p + "SwappedColor", &swapped},
        {p + "HighlightColor", &highlight}, {p + "SwappedHighlightColor", &swappedHighlight},
        {"MarkColor", &mark},          {"MarkHighlightColor", &markHighlight}};
    for (const auto& [name, list] : lists) {
        if (element.GetName() != name.c_str()) continue;
        ZCRGBAColor color{0, 0, 0, 255};
        XML::ReadFromXML_ZCRGBAColor(&element, color);
        list->push_back(color);
        return true;
    }
    return false;
}

// The vertical offset comes before the horizontal one for each registration, and the chain keeps
// that order.
ZCGUIControl::Buffer* DragRegistrations(ZCGUIControl& control, const ZCGUIControl::Event& event, double dx, double dy) {
    ZCGUIControl::Buffer* chain = nullptr;
    const bool* modifiers = event.GetKeyModifiers();
    for (ZCParamRegistrationData& registration : control.GetRegistrations()) {
        chain = Chain(control, chain, registration.OffsetParamValue(dy, T::MouseVertical, modifiers));
        chain = Chain(control, chain, registration.OffsetParamValue(dx, T::MouseHorizontal, modifiers));
    }
    return chain;
}

// Reads two registrations without checking the count, so callers test for that first. The result
// is never 0: values 200 and 700 give 1, 700 and 200 give -1. Keeping the current sign on equal
// values stops a marker from changing sides when it is dragged exactly onto its partner.
int MarkerDirection(const ZCGUIControl& control, int current) {
    const auto& registrations = control.GetRegistrations();
    const double a = registrations[0].GetValue();
    const double b = registrations[1].GetValue();
    if (a < b) return 1;
    if (a > b) return -1;
    if (current != 0) return current;
    return registrations[0].GetRegisterFlag(T::User1) ? 1 : -1;
}

// The arc base.

CArcBase_X::CArcBase_X(CStandardGUI_X* owner) : ZCGUIControl(owner) { SetDirection(eVertical); }

int CArcBase_X::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return 0;
    // Colours are tried first, then the sizes, and unknown names go to ReadFromXMLCustom. An
    // absent element keeps the member's default, while text that does not start with a number
    // reads as 0.
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        if (fColors.Read(*child, "Arc")) continue;
        if (name == "ArcThickness")
            fArcThickness = std::strtof(child->GetText().c_str(), nullptr);
        else if (name == "MarkThickness")
            fMarkThickness = std::strtof(child->GetText().c_str(), nullptr);
        else if (name == "MarkLength")
            fMarkLength = std::strtof(child->GetText().c_str(), nullptr);
        else if (name == "ArcStartDeg")
            fStartDeg = uint16_t(std::strtoul(child->GetText().c_str(), nullptr, 10));
        else if (name == "ArcEndDeg")
            fEndDeg = uint16_t(std::strtoul(child->GetText().c_str(), nullptr, 10));
        else
            ReadFromXMLCustom(child);
    }
    return 0;
}

int CArcBase_X::FinishCreateSelf() {
    fRect = GetGeneralRect(1);
    if (fRect.IsEmpty()) {
        // Insets by half the thickness, rounded, so that the band's outer half stays within the
        // drawable rectangle. A thickness of 5 gives an inset of 3.
        const short inset = short(std::floor(fArcThickness * 0.5 + 0.5));
        const Rect& drawable = GetDrawableRect();
        fRect = {short(drawable.top + inset), short(drawable.left + inset), short(drawable.bottom - inset),
                 short(drawable.right - inset)};
    }
    // Pixels per unit. A height of 128 gives 0.0078125, so a thickness of 5 pixels becomes d = 320
    // units, and the band lies between radius 7872 and 8512. The test on fVScale avoids a division
    // by zero for a flat rectangle.
    fVScale = float(fRect.bottom - fRect.top) / float(kUnit);
    fHScale = float(fRect.right - fRect.left) / float(kUnit);
    const float d = fVScale > 0 ? (fArcThickness / fVScale) * 0.5f : 0.0f;
    double t = 0;
    // One entry per degree from 0 to 360, both ends included, hence 361. The unit v axis points
    // up: degree 0 is (8192, 0) at the bottom and degree 90 lies at the left edge.
    for (Ring& ring : fRing) {
        const double s = std::sin(t), c = std::cos(t);
        ring.centre = {short(kHalfUnit - kHalfUnit * s), short(kHalfUnit - kHalfUnit * c)};
        ring.inner = {short(kHalfUnit - (kHalfUnit - d) * s), short(kHalfUnit - (kHalfUnit - d) * c)};
        ring.outer = {short(kHalfUnit - (kHalfUnit + d) * s), short(kHalfUnit - (kHalfUnit + d) * c)};
        t += std::numbers::pi / 180;
    }
    // Has to follow the XML colours, otherwise the defaults would take the first index in each
    // list.
    fColors.Complete();
    // The defaults 5 and 355 give 350. The result is unsigned, so the end degree must not be below
    // the start degree.
    fRange = uint16_t(fEndDeg - fStartDeg);
    SetCenter();
    // A quarter of width plus height is the mean radius. The mark's thickness seen from the centre
    // gives the angle: 3 pixels at radius 50 is about 3.43 degrees.
    const double half = (fRect.right - fRect.left + fRect.bottom - fRect.top) * 0.25;
    fMarkAngle = half > 0 ? float(std::atan(fMarkThickness / half) * 360 / (2 * std::numbers::pi)) : 0.0f;
    return 0;
}

void CArcBase_X::SetCenter() { fCenter = {short((fRect.left + fRect.right) / 2), short((fRect.top + fRect.bottom) / 2)}; }

void CArcBase_X::Move(short x, short y) {
    // Copied by value, because the base Move changes the rectangle. The shift is taken from the
    // real change and not from x and y. Only the rectangle and centre are in view coordinates; the
    // degree table and scales do not depend on position.
    const Rect before = GetDrawableRect();
    ZCGUIControl::Move(x, y);
    const Rect& after = GetDrawableRect();
    const short dx = short(after.left - before.left), dy = short(after.top - before.top);
    fRect = {short(fRect.top + dy), short(fRect.left + dx), short(fRect.bottom + dy), short(fRect.right + dx)};
    SetCenter();
}

void CArcBase_X::UpdatePointerSelf(int64_t key) { ReadColorIndex(*this, key, fColorIndex); }

CArcBase_X::Buffer* CArcBase_X::MouseOverSelf(Event& event, bool entering, bool out) {
    (void)event;
    (void)out;
    fHover = entering;
    return nullptr;
}

// View coordinates grow downward, and the argument order puts 0 below the centre: left is 90,
// above is 180, and right comes out as -90 and is lifted to 270.
double CArcBase_X::AngleOf(Point point) const {
    double a = std::atan2(double(fCenter.h - point.h), double(point.v - fCenter.v)) * 180 / std::numbers::pi;
    return a < 0 ? a + 360 : a;
}

// Scales the unit point to pixels and flips the v axis. In a 100 by 100 rectangle at the origin,
// degree 0 gives (50, 100). Degrees outside the table are clamped to its ends.
CArcBase_X::Point CArcBase_X::ViewPoint(int degree, bool rounded) const {
    const Point p = fRing[std::size_t(std::clamp(degree, 0, 360))].centre;
    const double width = fRect.right - fRect.left, height = fRect.bottom - fRect.top;
    if (!rounded) return {short(fRect.left + int(p.h * width / kUnit)), short(fRect.bottom - int(p.v * height / kUnit))};
    return {short(fRect.left + std::floor(p.h * width / kUnit + 0.5)),
            short(fRect.bottom + std::floor(0.5 - p.v * height / kUnit))};
}

int CArcBase_X::GetDrawInstructions(Writer& writer) {
    // Later items paint over earlier ones, so the value line lands on top of both images.
    writer.DrawPNG(BackgroundImages().GetCurrentImageResID(), TBitVector<unsigned int>());
    GetDrawInstructionsSelectionBitmap(writer);
    DrawValueLine(writer);
    GetDrawInstructionsParamsData(writer);
    return 0;
}

ZURect<int> CArcBase_X::FrameRect() const {
    const Rect& drawable = GetDrawableRect();
    return {fRect.top - drawable.top, fRect.left - drawable.left, fRect.bottom - drawable.top, fRect.right - drawable.left};
}

bool CArcBase_X::KeepsCursor(const Event& event) {
    return event.GetMouseClickCount() == PluginViewManager::eDoubleClick ||
           (event.GetKeyModifiers()[PluginViewManager::eAltKey] && InValueRect(*this, event.GetMouseLocation()));
}

// The arc.

void CArc_X::UpdatePointerSelf(int64_t key) {
    CArcBase_X::UpdatePointerSelf(key);
    const uint16_t range = GetArcRange();
    // Without a Graph value the band covers the full range.
    fStart = GetArcStartDeg();
    fLength = range;
    const std::vector<double> values = GraphValues(*this);
    // With a range of 350, a value of 500 becomes 175 degrees. One value sets only the length;
    // values 200 and 700 become 70 and 245, which gives start 75 and length 175.
    auto degrees = [range](double v) { return int(std::floor(v * 0.001 * range + 0.5)); };
    if (values.size() == 1) fLength = uint16_t(degrees(values[0]));
    if (values.size() == 2) {
        const int a = degrees(values[0]), b = degrees(values[1]);
        // Compares the raw values, so two values that round to the same degree still have an
        // order. Equal values count as swapped.
        fSwapped = values[0] >= values[1];
        const int low = std::min(a, b), high = std::max(a, b);
        // The limits keep start plus length at 360 or less, within the degree table.
        fStart = uint16_t(std::min(low + GetArcStartDeg(), 360));
        fLength = uint16_t(std::min(high - low, 360 - fStart));
    }
}

CArc_X::Buffer* CArc_X::MouseDrag(Event& event, double dx, double dy, ZURect<double>& valueRange) {
    Buffer* chain = DragRegistrations(*this, event, dx, dy);
    return Chain(*this, chain, MouseDragSelf(event, valueRange, dx, dy));
}

CArc_X::Buffer* CArc_X::MouseWheel(Event& event, double dx, double dy, ZURect<double>& valueRange) {
    (void)valueRange;
    // The touches all come before the first change and the releases after the last, so the whole
    // wheel step is one edit for the touched registrations. With modifiers held, only
    // registrations whose own modifiers match are touched.
    SetMouseDownOnHover();
    const bool* modifiers = event.GetKeyModifiers();
    for (ZCParamRegistrationData& registration : GetRegistrations())
        if ((!AreAnyModifiersPressed(modifiers) || registration.GetRegisterInfo().CompareParamModifiers(modifiers)) &&
            !registration.GetRegisterFlag(T::DisplayOnly))
            registration.Touch();
    Buffer* chain = nullptr;
    // Pairs a register type with the axis that feeds it; true takes dy. With dx 0 and dy 1,
    // MouseVertical, ScrollY and ZoomY get 1 and the others 0.
    const std::pair<ERegisterType, bool> steps[] = {{T::MouseVertical, true}, {T::MouseHorizontal, false},
                                                    {T::ScrollX, false},      {T::ScrollY, true},
                                                    {T::ZoomX, false},        {T::ZoomY, true}};
    for (ZCParamRegistrationData& registration : GetRegistrations()) {
        registration.FinishDragParam();
        for (const auto& [type, vertical] : steps)
            chain = Chain(*this, chain, registration.OffsetParamValue(vertical ? dy : dx, type, modifiers));
    }
    for (ZCParamRegistrationData& registration : GetRegistrations()) registration.Release();
    return chain;
}

bool CArc_X::IsPointInsideSelf(Point point, const Event* event) {
    if (!ZCGUIControl::IsPointInsideSelf(point, event)) return false;
    // Beyond the base test only the angle counts, not the distance from the centre. The mark angle
    // is added at both ends, so an arc of length 0 can still be hit. Start 75, length 175 and a
    // mark angle of 3.4 accept 71.6 to 253.4.
    const double a = std::floor(AngleOf(point) + 0.5);
    return fStart - GetMarkAngle() <= a && a <= fStart + fLength + GetMarkAngle();
}

CArc_X::Buffer* CArc_X::MouseUpSelf(Event& event) {
    // Puts the cursor on the middle of the band: start 75 and length 175 give degree 162.
    if (!KeepsCursor(event)) fCursorOnRelease = ViewPoint(fStart + fLength / 2, false);
    return nullptr;
}

void CArc_X::GetDrawInstructionsArcLine(Writer& writer) {
    if (IsDisabled()) return;
    qrGS::ZCStGSFrameStructWriter frame(writer, FrameRect());
    const ZCRGBAColor& color = fColors.Band(IsHovered(), fSwapped, GetColorIndex());
    // The arrays are members reused by each draw, so they are started again before points are
    // added.
    fBand.Start(), fInnerEdge.Start(), fOuterEdge.Start();
    // Start 75 and length 175 add degrees 75 to 249. The test against 360 protects the table
    // lookup. Alternating inner and outer points make the strip zigzag across the band, while the
    // two edge arrays trace its borders.
    for (int degree = fStart; degree < fStart + fLength && degree <= 360; ++degree) {
        const Ring& ring = GetRing(degree);
        fBand.AddPoint_2Ds(ring.inner).AddPoint_2Ds(ring.outer);
        fInnerEdge.AddPoint_2Ds(ring.inner);
        fOuterEdge.AddPoint_2Ds(ring.outer);
    }
    const qrGS::SGSSize size{kUnitExtent, kUnitExtent};
    for (qrGS::ZCGSArrays* arrays : {&fBand, &fInnerEdge, &fOuterEdge}) {
        arrays->m_Antialias = true;
        arrays->SetDrawColor(color);
        // Scale has a negative vertical factor, which turns the upward unit axis into the downward
        // view axis.
        arrays->GetDrawInstructionsLineStrip(writer, Scale(), size);
    }
}

// The arc marker.

int CArcMarker_X::FinishCreateSelf() {
    // The base step must come first, since it sets the arc rectangle and the start degree used
    // below.
    CArcBase_X::FinishCreateSelf();
    const double w = GetArcRect().right - GetArcRect().left, h = GetArcRect().bottom - GetArcRect().top;
    const double c = fMarkLength * 0.5;
    // Factors that pull the centre-line point inward and push it outward. A width of 100 and a
    // mark length of 6 give 0.97 and 1.03, so the line runs from 48.5 to 51.5 pixels from the
    // centre. For an empty rectangle they stay 0 and both ends fall on the centre.
    if (w > 0 && h > 0) {
        fInnerX = (w - c) / w, fInnerY = (h - c) / h;
        fOuterX = (w + c) / w, fOuterY = (h + c) / h;
    }
    fMarkerAngle = GetArcStartDeg();
    return 0;
}

void CArcMarker_X::UpdatePointerSelf(int64_t key) {
    CArcBase_X::UpdatePointerSelf(key);
    const auto& registrations = GetRegistrations();
    if (registrations.empty()) return;
    const double range = GetArcRange();
    // Value 500, range 350 and start 5 give 180 degrees. The exact angle is kept for hit tests;
    // only the rounded copy is limited to the table.
    fMarkerAngle = registrations[0].GetValue() * 0.001 * range + GetArcStartDeg();
    const int e = std::min(int(std::trunc(fMarkerAngle + 0.5)), 360);
    const Point p = GetRing(std::max(e, 0)).centre;
    fInnerEnd = {short(kHalfUnit + fInnerX * (p.h - kHalfUnit)), short(kHalfUnit + fInnerY * (p.v - kHalfUnit))};
    fOuterEnd = {short(kHalfUnit + fOuterX * (p.h - kHalfUnit)), short(kHalfUnit + fOuterY * (p.v - kHalfUnit))};
    if (registrations.size() < 2) return;
    // Half of the circle that is not between the two values. Values 200 and 700 with range 350 are
    // 175 degrees apart, which leaves 92.5 for each marker. With one registration this stays 0 and
    // the marker is never hit.
    fHalfGap = (360 - std::fabs(registrations[0].GetValue() - registrations[1].GetValue()) * 0.001 * range) * 0.5;
    fDirectionSign = MarkerDirection(*this, int(fDirectionSign));
}

bool CArcMarker_X::IsPointInsideSelf(Point point, const Event* event) {
    if (!ZCGUIControl::IsPointInsideSelf(point, event)) return false;
    // Measures how far the point lies beyond the mark on the side away from the partner. For a
    // marker at 75 with direction 1 and mark angle 3.4, angle 30 gives 41.6, a hit within 92.5.
    // Angle 100 gives -28.4, which wraps to 331.6 and misses.
    const double x = fDirectionSign * (fMarkerAngle - AngleOf(point)) - GetMarkAngle();
    double wrapped = std::fmod(x, 360.0);
    if (wrapped < 0) wrapped += 360;
    return wrapped < fHalfGap;
}

CArcMarker_X::Buffer* CArcMarker_X::MouseUpSelf(Event& event) {
    if (KeepsCursor(event)) return nullptr;
    // The cursor stays where it is if it still hits the marker. Otherwise it goes two mark angles
    // to the marker's own side, just past the excluded strip: 75 with direction 1 and 3.43 gives
    // degree 68.
    fCursorOnRelease = event.GetMouseLocation();
    if (IsPointInsideSelf(fCursorOnRelease, &event)) return nullptr;
    int degree = int(std::trunc(fMarkerAngle + 0.5) - 2 * fDirectionSign * GetMarkAngle());
    if (degree < 0) degree += 360;
    fCursorOnRelease = ViewPoint(degree % 361, true);
    return nullptr;
}

void CArcMarker_X::GetDrawInstructionsMarkerLine(Writer& writer) {
    if (IsDisabled()) return;
    qrGS::ZCStGSFrameStructWriter frame(writer, FrameRect());
    fBand.Start();
    fBand.AddPoint_2Ds(fInnerEnd).AddPoint_2Ds(fOuterEnd);
    fBand.m_Antialias = true;
    fBand.SetStrokeWidth(fMarkThickness);
    // A selected marker uses the highlight colour even without the mouse over it.
    fBand.SetDrawColor(fColors.Mark(IsHovered() || GetSelection() > 0, GetColorIndex()));
    fBand.GetDrawInstructionsLineStrip(writer, Scale(), qrGS::SGSSize{kUnitExtent, kUnitExtent});
}

// The bar base.

CBarBase_X::CBarBase_X(CStandardGUI_X* owner) : ZCGUIControl(owner) { SetDirection(eHorizontal); }

int CBarBase_X::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (fColors.Read(*child, "Bar")) continue;
        if (child->GetName() == "MarkThickness")
            fMarkThickness = std::strtof(child->GetText().c_str(), nullptr);
        else if (child->GetName() == "BarMargin")
            fMargin = int16_t(std::strtol(child->GetText().c_str(), nullptr, 10));
        else
            ReadFromXMLCustom(child);
    }
    return 0;
}

int CBarBase_X::FinishCreateSelf() {
    fRect = GetGeneralRect(1);
    if (fRect.IsEmpty()) {
        fRect = GetDrawableRect();
        // The margin shortens only the axis along which values run. A rectangle taken from
        // GetGeneralRect is used without any margin.
        if (IsVertical())
            fRect.top = short(fRect.top + fMargin), fRect.bottom = short(fRect.bottom - fMargin);
        else
            fRect.left = short(fRect.left + fMargin), fRect.right = short(fRect.right - fMargin);
    }
    fColors.Complete();
    return 0;
}

void CBarBase_X::UpdatePointerSelf(int64_t key) { ReadColorIndex(*this, key, fColorIndex); }

CBarBase_X::Buffer* CBarBase_X::MouseOverSelf(Event& event, bool entering, bool out) {
    (void)event;
    (void)out;
    fHover = entering;
    return nullptr;
}

bool CBarBase_X::KeepsCursor(const Event& event) {
    return event.GetMouseClickCount() == PluginViewManager::eDoubleClick ||
           (event.GetKeyModifiers()[PluginViewManager::eAltKey] && InValueRect(*this, event.GetMouseLocation()));
}

// The bar.

void CBar_X::UpdatePointerSelf(int64_t key) {
    CBarBase_X::UpdatePointerSelf(key);
    const Rect& rect = GetBarRect();
    // Starting from the full rectangle leaves an edge without a value at its border. Across 0 to
    // 100, a single value of 200 gives a horizontal bar from 20 to 100.
    fBar = rect;
    const std::vector<double> values = GraphValues(*this);
    const double width = rect.right - rect.left, height = rect.bottom - rect.top;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Vertical bars count upward from the bottom edge, so a larger value gives a smaller v.
        if (IsVertical())
            (i == 0 ? fBar.top : fBar.bottom) = short(std::floor(rect.bottom + 0.5 - height * values[i] * 0.001));
        else
            (i == 0 ? fBar.left : fBar.right) = short(std::floor(rect.left + 0.5 + width * values[i] * 0.001));
    }
    // Reset on each update, then set again if the edges had to be exchanged. Horizontal values 700
    // and 200 give 70 and 20, stored as 20 to 70. The hit test relies on this order.
    fSwapped = false;
    if (fBar.left > fBar.right) std::swap(fBar.left, fBar.right), fSwapped = true;
    if (fBar.top > fBar.bottom) std::swap(fBar.top, fBar.bottom), fSwapped = true;
}

CBar_X::Buffer* CBar_X::MouseDrag(Event& event, double dx, double dy, ZURect<double>& valueRange) {
    Buffer* chain = DragRegistrations(*this, event, dx, dy);
    return Chain(*this, chain, MouseDragSelf(event, valueRange, dx, dy));
}

bool CBar_X::IsPointInsideSelf(Point point, const Event* event) {
    if (!ZCGUIControl::IsPointInsideSelf(point, event)) return false;
    // One pixel of slack on each side keeps a bar of zero width hittable: a bar from 20 to 70
    // accepts 19 through 70.
    return point.h >= fBar.left - 1 && point.h < fBar.right + 1 && point.v >= fBar.top - 1 && point.v < fBar.bottom + 1;
}

CBar_X::Buffer* CBar_X::MouseUpSelf(Event& event) {
    if (!KeepsCursor(event)) fCursorOnRelease = {short((fBar.left + fBar.right) / 2), short((fBar.top + fBar.bottom) / 2)};
    return nullptr;
}

// The bar marker.

void CBarMarker_X::UpdatePointerSelf(int64_t key) {
    CBarBase_X::UpdatePointerSelf(key);
    const auto& registrations = GetRegistrations();
    // Without registrations the last line and direction stay in place.
    if (registrations.empty()) return;
    const Rect& rect = GetBarRect();
    const double v = registrations[0].GetValue() * 0.001;
    if (IsVertical()) {
        const short g = short(std::floor(rect.bottom + 0.5 - v * (rect.bottom - rect.top)));
        fLine[0] = {rect.left, g}, fLine[1] = {rect.right, g};
    } else {
        const short g = short(std::floor(rect.left + 0.5 + v * (rect.right - rect.left)));
        fLine[0] = {g, rect.bottom}, fLine[1] = {g, rect.top};
    }
    // The stored sign is passed in so that equal values keep it. With one registration it stays 0.
    if (registrations.size() >= 2) fDirectionSign = int16_t(MarkerDirection(*this, fDirectionSign));
}

bool CBarMarker_X::IsPointInsideSelf(Point point, const Event* event) {
    if (!ZCGUIControl::IsPointInsideSelf(point, event)) return false;
    // The strict comparison leaves out the line itself, and a sign of 0 never hits. For a
    // horizontal marker at 30 with direction 1, points left of 30 hit.
    return IsVertical() ? (fLine[0].v - point.v) * fDirectionSign > 0 : (fLine[0].h - point.h) * fDirectionSign > 0;
}

CBarMarker_X::Buffer* CBarMarker_X::MouseUpSelf(Event& event) {
    if (KeepsCursor(event)) return nullptr;
    const Rect& drawable = GetDrawableRect();
    // Moves the cursor off the line to the side that the hit test accepts: a horizontal line at 30
    // with margin 5 and direction 1 gives 25. The clamp keeps it within the control's drawable
    // rectangle.
    const int shift = GetBarMargin() * fDirectionSign;
    if (IsVertical())
        fCursorOnRelease = {short((fLine[0].h + fLine[1].h) / 2),
                            short(std::clamp<int>(fLine[0].v - shift, drawable.top, drawable.bottom))};
    else
        fCursorOnRelease = {short(std::clamp<int>(fLine[0].h - shift, drawable.left, drawable.right)),
                            short((fLine[0].v + fLine[1].v) / 2)};
    return nullptr;
}

// The button variant.

CButton_CTRL_X::Buffer* CButton_CTRL_X::MouseDrag(Event& event, double dx, double dy, ZURect<double>& valueRange) {
    // The registrations move first, then the buffer from MouseDragSelf is added at the end of the
    // chain.
    Buffer* chain = DragRegistrations(*this, event, dx, dy);
    return Chain(*this, chain, MouseDragSelf(event, valueRange, dx, dy));
}

} // namespace qrQuarviV12_6_0_140

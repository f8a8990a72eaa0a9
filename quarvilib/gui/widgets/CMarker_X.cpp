/*
 * Shows a marker whose place on a field follows parameter states, and passes mouse and key input
 * on to a ZCMarkerHome when one is set. States run from 0 to 1000 across the field;
 * FinishCreateSelf sets the scales, UpdatePointerSelf turns states into m_Position, and
 * UpdateControlRect derives the marker rectangle used for hit tests and drawing. A press stores
 * the grab offset that dragging and release rely on. Handlers that change parameters return their
 * buffers joined into one chain.
 */
#include "quarvilib/gui/widgets/CMarker_X.h"

#include <cmath>
#include <string>

#include "quarvilib/controls/graph/ZCGraphData.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/widgets/MarkerGeometry.h"
#include "quarvilib/gui/widgets/ZCMarkerHome.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {
using T = ERegisterType;
using PluginViewManager::eDoubleClick;
using PluginViewManager::eSingleClick;
using PluginViewManager::eTouchDown;

// ContainerOf returns a reference to a pointer, so a marker without an owner needs a real null
// variable to refer to.
ZTResContainerType* gNoContainer = nullptr;
ZTResContainerType*& ContainerOf(CStandardGUI_X* owner) { return owner != nullptr ? owner->ResourceContainerRef() : gNoContainer; }

// The index in this array is the image slot, so the order must agree with eOffImage and eOnImage.
constexpr const char* kOnOffTypes[] = {"Off", "On"};
constexpr const char* kMovementBorder = "MovementBorder";
constexpr const char* kClippingRect = "ClippingRect";
constexpr const char* kNoHideMouse = "NoHideMouse";
constexpr const char* kTextValueOffset = "TextValueOffset";

using MarkerGeometry::Contains;
using MarkerGeometry::Shifted;

bool Overlap(const ZURect<short>& a, const ZURect<short>& b) {
    ZURect<short> overlap;
    return a.GetIntersection(b, overlap);
}
} // namespace

CMarker_X::CMarker_X(CStandardGUI_X* owner) : ZCGUIControl(owner), m_OnOffImages(ContainerOf(owner), 2) {
    SetDirection(eOmni);
}

// A memberwise copy also takes over m_Home and m_Index. The copy therefore points at the same
// home, and nothing here tells that home about it.
CMarker_X::CMarker_X(const CMarker_X& other) = default;

int CMarker_X::FinishCreateSelf() {
    // A marker without a rectangle of its own uses the whole area of its father. This has to come
    // first, as everything below is derived from the drawable rectangle.
    if (GetDrawableRect().IsEmpty() && GetFatherControl() != nullptr) SetDrawableRect(GetFatherControl()->GetDrawableRect());
    const Rect& r = GetDrawableRect();
    m_MovementRect = m_MarkerRect = r;
    if (m_ClippingRect.IsEmpty()) m_ClippingRect = r;
    // Pixels per state unit. A field from 100 to 300 gives 0.2, so state 500 lies at 200. The
    // vertical scale is negative because states grow upwards while coordinates grow downwards:
    // with top 50 and bottom 150, state 1000 lies at 50.
    m_HorizontalScale = (r.right - r.left) * 0.001;
    m_VerticalScale = (r.top - r.bottom) * 0.001;
    // On and centred are starting values, which stay for whatever the registrations in the loop
    // below do not set.
    m_On = true;
    m_Position = {short((r.left + r.right) * 0.5), short((r.top + r.bottom) * 0.5)};
    for (std::size_t i = 0; i < GetRegistrations().size(); ++i)
        if (GetRegistrations()[i].GetUpdateGraphics()) UpdatePointerSelf(int64_t(i));
    // Comes last so that the rectangle is laid around the position just found. Without a frame 0
    // the size stays as it was.
    CalcMarkerSize();
    return 0;
}

int CMarker_X::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        if (name == "Image") {
            const auto type = child->GetAttribString("Type");
            for (std::size_t slot = 0; slot < std::size(kOnOffTypes); ++slot) {
                if (type != kOnOffTypes[slot]) continue;
                auto image = std::make_unique<ZCBaseImage>(ContainerOf(GetOwnerGUI()));
                image->ReadFromXML(child);
                // The list owns the image only when the insertion returns 0. Otherwise the
                // unique_ptr keeps it and frees it.
                if (m_OnOffImages.InsertImage(image.get(), slot) == 0) image.release();
            }
        } else if (name == kMovementBorder) {
            XML::ReadFromXML_ZURect(child, m_MovementBorder);
        } else if (name == kClippingRect) {
            XML::ReadFromXML_ZURect(child, m_ClippingRect);
        } else if (name == kNoHideMouse) {
            // The mere presence of the element sets the flag, and an update that lacks the element
            // leaves it set.
            m_NoHideMouse = true;
        } else if (name == kTextValueOffset) {
            child->GetAttrib("hOffset", m_TextValueOffsetH);
            child->GetAttrib("vOffset", m_TextValueOffsetV);
        }
    }
    return 0;
}

int CMarker_X::UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    // Cleared so that an update without a ClippingRect does not keep the former one;
    // FinishCreateSelf then fills in the drawable rectangle. The other settings keep their values
    // unless the element gives new ones.
    m_ClippingRect = {};
    return ReadFromXMLWithAlgSelf(element, algorithm);
}

XML::CXMLElement* CMarker_X::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return element;
    for (std::size_t slot = 0; slot < std::size(kOnOffTypes); ++slot) {
        if (!m_OnOffImages.IsImageLoadable(slot)) continue;
        auto* child = new XML::CXMLElement("Image", "");
        m_OnOffImages.GetImagePtr(slot, 0)->WriteToXML(child);
        child->SetAttrib("Type", kOnOffTypes[slot]);
        element->push_back(child);
    }
    const std::pair<const char*, const Rect*> rects[] = {{kMovementBorder, &m_MovementBorder}, {kClippingRect, &m_ClippingRect}};
    for (const auto& [name, rect] : rects) {
        // An empty rectangle counts as not set and is left out.
        if (rect->IsEmpty()) continue;
        auto* child = new XML::CXMLElement(name, "");
        XML::WriteToXML_ZURect(*rect, child);
        element->push_back(child);
    }
    if (m_NoHideMouse) element->push_back(new XML::CXMLElement(kNoHideMouse, ""));
    return element;
}

// The arguments are the new top left corner, not a distance. For a control at 100, 50, Move(120,
// 40) shifts by 20 and -10. Both distances are taken before SetDrawableRect changes the corner
// they are measured from.
void CMarker_X::Move(short h, short v) {
    const short dx = short(h - GetDrawableRect().left);
    const short dy = short(v - GetDrawableRect().top);
    m_ClippingRect = Shifted(m_ClippingRect, dx, dy);
    SetDrawableRect(Shifted(GetDrawableRect(), dx, dy));
    for (ZCParamRegistrationData& registration : GetRegistrations()) {
        if (!registration.GetBitmapWin().IsEmpty()) registration.SetBitmapWin(Shifted(registration.GetBitmapWin(), dx, dy));
        for (ZCStaticText* window : {registration.GetLabelWin(), registration.GetUnitsWin(), registration.GetValueWin()})
            if (window) window->SetDrawableRect(Shifted(window->GetDrawableRect(), dx, dy));
        if (ZCGraphDataBase* graph = registration.GetGraphDataFromParam())
            graph->SetDrawableRect(Shifted(graph->GetDrawableRect(), dx, dy));
    }
}

CMarker_X::Rect CMarker_X::GetMovementRect() const { return GetSelection() == 3 ? m_MovementRect : m_MarkerRect; }

// The key is an index into the registrations, and one out of range is ignored. An OnOff
// registration changes just the picture and a Graph one sets both axes; the mouse types are tested
// separately, so one registration may drive either axis or both.
void CMarker_X::UpdatePointerSelf(int64_t key) {
    if (key < 0 || std::size_t(key) >= GetRegistrations().size()) return;
    const ZCParamRegistrationData& registration = GetRegistrations()[std::size_t(key)];
    const double s = registration.GetValue();
    const auto atX = [&](double state) { return short(std::trunc(state * m_HorizontalScale + m_MovementRect.left)); };
    const auto atY = [&](double state) { return short(std::trunc(state * m_VerticalScale + m_MovementRect.bottom)); };
    if (registration.GetRegisterFlag(T::OnOff)) {
        m_On = registration.StateToRealWorld(s) != 0;
    } else if (registration.GetRegisterFlag(T::Graph)) {
        cALGORITHM* algorithm = registration.GetAlgorithm();
        auto* points = algorithm ? dynamic_cast<ZCGraphData<ZCPoint2D<short>>*>(algorithm->GetParamGraphData(registration.GetParamIndex()))
                                 : nullptr;
        // Only the first point of the graph counts, and its coordinates are states like any other.
        // A missing algorithm, graph data of another type or an empty graph leaves the marker
        // where it is.
        if (points && !points->GetElements().empty()) {
            const ZCPoint2D<short> current = points->GetElements().front();
            m_Position = {atX(current.h), atY(current.v)};
            UpdateControlRect();
        }
    } else {
        if (registration.GetRegisterFlag(T::MouseHorizontal)) {
            m_Position.h = atX(s);
            UpdateControlRect();
        }
        if (registration.GetRegisterFlag(T::MouseVertical)) {
            m_Position.v = atY(s);
            UpdateControlRect();
        }
    }
}

void CMarker_X::UpdateControlRect() {
    // Right and bottom are computed from left and top rather than from the centre, so an odd size
    // is kept exactly. Position 200 with width 15 gives 193 to 208.
    m_MarkerRect.left = short(m_Position.h - m_MarkerWidth / 2);
    m_MarkerRect.right = short(m_MarkerRect.left + m_MarkerWidth);
    m_MarkerRect.top = short(m_Position.v - m_MarkerHeight / 2);
    m_MarkerRect.bottom = short(m_MarkerRect.top + m_MarkerHeight);
    Rect valueRect = m_MarkerRect;
    // With either offset set, the value windows stay at a fixed place relative to the control;
    // with both zero they follow the marker. They have the marker's size in both cases.
    if (m_TextValueOffsetH != 0 || m_TextValueOffsetV != 0) {
        const short left = short(GetDrawableRect().left + m_TextValueOffsetH);
        const short top = short(GetDrawableRect().top + m_TextValueOffsetV);
        valueRect = {top, left, short(top + m_MarkerHeight), short(left + m_MarkerWidth)};
    }
    for (ZCParamRegistrationData& registration : GetRegistrations())
        if (ZCStaticText* window = registration.GetValueWin()) window->SetDrawableRect(valueRect);
}

void CMarker_X::CalcMarkerSize() {
    ZCBaseImage* frame = SelectionImages().GetImagePtr(0, 0);
    if (frame == nullptr) return;
    m_MarkerWidth = frame->GetDefaultWidth();
    m_MarkerHeight = frame->GetDefaultHeight();
    UpdateControlRect();
}

void CMarker_X::SetMarkerSize(short width, short height) {
    m_MarkerWidth = width;
    m_MarkerHeight = height;
    UpdateControlRect();
}

// Changes only what is shown. No parameter is written and the position is not limited to the
// movement rectangle.
void CMarker_X::SetPosition(Point position) {
    m_Position = position;
    UpdateControlRect();
}

// Turns a distance in pixels into state units, the reverse of the scales. On a field 200 wide and
// 100 high, 10 pixels to the right give 50 and 10 pixels up give +100. If either side is zero both
// results are zero, which avoids a division by zero.
std::pair<double, double> CMarker_X::GetTouchDelta(Point a, Point b) const {
    const Rect& r = GetDrawableRect();
    const double width = r.right - r.left, height = r.bottom - r.top;
    if (width == 0 || height == 0) return {0.0, 0.0};
    return {1000.0 / width * (a.h - b.h), -1000.0 / height * (a.v - b.v)};
}

// Writes the parameters but does not touch m_On, which UpdatePointerSelf sets from the
// registration. A null event means no modifier keys are passed on.
CMarker_X::Buffer* CMarker_X::ToggleOnOffParam(const Event* event, ZEOnOff mode) {
    const bool* modifiers = event ? event->GetKeyModifiers() : nullptr;
    Buffer* chain = nullptr;
    for (ZCParamRegistrationData& registration : GetRegistrations()) {
        if (!registration.IsRegisteredToType(T::OnOff, modifiers)) continue;
        double value = 0.0;
        if (mode == eMarkerOn) value = 1.0;
        // Rounding decides between values in the middle: 0.4 counts as off and becomes 1, 0.6
        // counts as on and becomes 0.
        if (mode == eMarkerToggle) value = std::round(registration.GetValue()) < 1 ? 1.0 : 0.0;
        chain = Join(chain, registration.SetParamValue(value, T::OnOff, modifiers));
    }
    return chain;
}

bool CMarker_X::inMarkerRect(Point point) const { return Contains(m_MarkerRect, point); }

CMarker_X::Buffer* CMarker_X::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    const Point p = event.GetMouseLocation();
    m_MouseDownLocation = p;
    // The distance from the marker's position to the pointer. MouseDragSelf subtracts it so the
    // marker does not jump to the pointer, and MouseUpSelf adds it back.
    m_GrabOffset = {short(p.h - m_Position.h), short(p.v - m_Position.v)};
    Buffer* chain = nullptr;
    const auto clicks = event.GetMouseClickCount();
    if (clicks == eSingleClick || clicks == eTouchDown) {
        if (GetOwnerGUI()) GetOwnerGUI()->SetCaptureMouseUpEvent();
        chain = ZCGUIControl::MouseDownSelf(event, valueRange, track);
        if (m_Home) m_Home->UpdateMarkersFocus(this, IsPointInsideSelf(p, &event));
    } else if (inMarkerRect(p) && GetControlFlag(MarkerSwitchOnDoubleClick)) {
        chain = ToggleOnOffParam(&event, eMarkerToggle);
    }
    const bool* modifiers = event.GetKeyModifiers();
    for (ZCParamRegistrationData& registration : GetRegistrations())
        if (!NeedToResetParam(modifiers, registration))
            chain = Join(chain, registration.OffsetParamValue(1.0, T::MouseDown, modifiers));
    return chain;
}

CMarker_X::Buffer* CMarker_X::MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) {
    Buffer* chain = ZCGUIControl::MouseDragSelf(event, valueRange, dx, dy);
    // Double clicks and drags with the Alt key get the base handling alone and do not move the
    // markers.
    if (event.GetMouseClickCount() == eDoubleClick || event.GetKeyModifiers()[PluginViewManager::eAltKey]) return chain;
    // Dragging a switchable marker turns it on, so one that is off does not move about unseen as
    // such.
    if (GetControlFlag(MarkerSwitchOnClick) || GetControlFlag(MarkerSwitchOnDoubleClick))
        chain = Join(chain, ToggleOnOffParam(&event, eMarkerOn));
    if (m_Home) {
        const Point p = event.GetMouseLocation();
        // With the pointer visible, the marker is placed from the absolute location. Grabbed at
        // 205, 98 while at 200, 100, the offset is 5, -2, so a pointer at 225, 108 puts it at 220,
        // 110. Otherwise the movement since the last event is passed on.
        if (m_NoHideMouse)
            m_Home->UpdateMarkersPosition(this, Point{short(p.h - m_GrabOffset.h), short(p.v - m_GrabOffset.v)});
        else
            m_Home->UpdateMarkersPosition(this, dx, dy);
    }
    return chain;
}

CMarker_X::Buffer* CMarker_X::MouseUpSelf(Event& event) {
    if (event.GetMouseClickCount() == eDoubleClick) return nullptr;
    const Point p = event.GetMouseLocation();
    // A single pixel of difference from the press already counts as a move.
    const bool moved = !(p == m_MouseDownLocation);
    if (m_Home) m_Home->UpdateMarkersRelease(this, moved);
    Buffer* chain = nullptr;
    if (GetControlFlag(MarkerSwitchOnMouseUp)) chain = ToggleOnOffParam(&event, eMarkerOn);
    if (m_Home) m_Home->SetParamToUpdateFlag();
    // The point of the marker that was grabbed, at its present place, so the cursor can reappear
    // there even if the marker did not follow the mouse exactly.
    m_ReleasePosition = {short(m_Position.h + m_GrabOffset.h), short(m_Position.v + m_GrabOffset.v)};
    return chain;
}

CMarker_X::Buffer* CMarker_X::TouchUp(Event& event) {
    Buffer* chain = nullptr;
    if (event.GetMouseClickCount() == eDoubleClick && inMarkerRect(event.GetMouseLocation()) &&
        GetControlFlag(MarkerSwitchOnDoubleClick))
        chain = ToggleOnOffParam(&event, eMarkerToggle);
    return Join(chain, ZCGUIControl::TouchUp(event));
}

CMarker_X::Buffer* CMarker_X::KeySelf(Event& event, bool& handled) {
    // The home decides whether the key was handled. Without a home the flag keeps the value the
    // caller gave it.
    if (m_Home) m_Home->UpdateMarkersKey(this, event.GetKeyCode(), handled);
    return nullptr;
}

void CMarker_X::SetSelectionSelf() {
    if (!m_Home) return;
    // The marker has the focus just when its selection is at the highest value.
    m_Home->UpdateMarkersFocus(this, GetSelection() == std::int32_t(GetMaxSelection()));
    m_Home->SetParamToUpdateFlag();
}

bool CMarker_X::IsPointInsideSelf(Point point, const Event* event) {
    (void)event;
    // The marker may stick out of its clipping rectangle, and the part outside does not react to
    // the mouse.
    if (!Contains(m_MarkerRect, point) || !Contains(m_ClippingRect, point)) return false;
    ZCBaseImage& alpha = AlphaSelectionImage();
    // The alpha image is addressed from the marker's top left corner. Without pixels the
    // rectangles alone decide.
    if (alpha.HasPixels() &&
        alpha.IsPixelTransparent({short(point.h - m_MarkerRect.left), short(point.v - m_MarkerRect.top)}))
        return false;
    return !IsHidden(true);
}

bool CMarker_X::DoYouIntersectSelf(const Rect& rect, const Event* event) {
    (void)event;
    // The plain rectangle tests come first, so the alpha image is looked at only for a rectangle
    // that touches both.
    if (!Overlap(rect, m_MarkerRect) || !Overlap(rect, m_ClippingRect)) return false;
    return AnalyzeIfSelectRectTouchesAlphaSelection(rect, &m_MarkerRect);
}

int CMarker_X::GetDrawInstructionsSelectionBitmap(Writer& writer) {
    writer.DrawPNG(GetSelectionBitmapResID(), TBitVector<unsigned int>());
    return 0;
}

int CMarker_X::GetDrawInstructions(Writer& writer) {
    const Rect& r = GetDrawableRect();
    // The frame is given relative to the drawable rectangle: a control at 100 and a marker from
    // 193 to 208 give 93 to 108. It is a named local, so it lives until the drawing below is done.
    qrGS::ZCStGSFrameStructWriter frame(writer, ZURect<int>{m_MarkerRect.top - r.top, m_MarkerRect.left - r.left,
                                                            m_MarkerRect.bottom - r.top, m_MarkerRect.right - r.left});
    GetDrawInstructionsSelectionBitmap(writer);
    const std::size_t slot = m_On ? eOnImage : eOffImage;
    // The on or off picture lies over the selection bitmap. A disabled marker shows the bitmap
    // without it.
    if (!IsDisabled() && m_OnOffImages.IsImageLoadable(slot)) {
        writer.Remark("Marker");
        writer.DrawPNG(m_OnOffImages.GetImagePtr(slot, 0)->GetOwnResID(), TBitVector<unsigned int>());
    }
    GetDrawInstructionsParamsData(writer);
    return 0;
}

} // namespace qrQuarviV12_6_0_140

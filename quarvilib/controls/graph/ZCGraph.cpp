/*
 * Lays out and draws a plot control: background first, then the graph data of the registered
 * parameters inside a clipping frame, then the dependents and a gloss image on top. Reading the
 * XML fills the two areas, and FinishCreateSelf replaces those still empty, so it has to run after
 * reading. Both areas use the same coordinates as the control's own rectangle, and drawing turns
 * them into offsets from the enclosing frame only when needed. A mouse press goes to the base
 * control and then to the registrations, whose buffers are joined into one chain.
 */
#include "quarvilib/controls/graph/ZCGraph.h"

#include <cstdio>
#include <string>

#include "quarvilib/controls/graph/DrawClassSupport.h"
#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/widgets/CMarker_X.h"
#include "quarvilib/gui/widgets/MarkerGeometry.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/gui/ios/ZCEventData.h"

namespace qrQuarviV12_6_0_140 {

namespace {
using T = ERegisterType;

ZTResContainerType* gNoContainer = nullptr;
// The result is a reference to a pointer, so the ownerless case needs a real variable to bind to.
// gNoContainer is that variable, shared by the graphs built without an owner.
ZTResContainerType*& ContainerOf(CStandardGUI_X* owner) { return owner != nullptr ? owner->ResourceContainerRef() : gNoContainer; }

constexpr const char* kBKGColor = "BKGColor";
constexpr const char* kImageList = "ImageList";
constexpr const char* kGloss = "Gloss";
constexpr const char* kDrawArea = "DrawArea";
constexpr const char* kClippingArea = "ClippingArea";
constexpr const char* kOutside = "DrawDependentsOutsideClippingRect";
constexpr const char* kFixedMarkersZOrder = "FixedMarkersZOrder";
constexpr std::size_t kRemarkCapacity = 63;

using MarkerGeometry::Shifted;
// Computes in int and keeps the order top, left, bottom, right. With r = {30, 40, 130, 240} and an
// origin of h 10, v 20 the result is {10, 30, 110, 230}.
ZURect<int> RelativeTo(const ZURect<short>& r, ZCPoint2D<short> origin) {
    return {r.top - origin.v, r.left - origin.h, r.bottom - origin.v, r.right - origin.h};
}
ZCPoint2D<short> TopLeft(const ZURect<short>& r) { return {r.left, r.top}; }
} // namespace

ZCGraph::ZCGraph(CStandardGUI_X* owner) : ZCGUIControl(owner), m_GlossImages(ContainerOf(owner), 0) {}

ZCGraph::ZCGraph(const ZCGraph& other) = default;

int ZCGraph::FinishCreateSelf() {
    // The draw area is settled first because an empty clipping area copies it on the next line.
    if (m_DrawArea.IsEmpty()) m_DrawArea = GetDrawableRect();
    if (m_ClippingArea.IsEmpty()) m_ClippingArea = m_DrawArea;
    SetDefaultMarkerRect(m_DrawArea);
    // A copied graph still lists markers here, so the home is emptied before the loop adds the
    // graph's own ones.
    ClearMarkers();
    for (ZCGUIControl* dependent : GetDependents()) {
        dependent->SetFatherControl(this);
        if (auto* marker = dynamic_cast<CMarker_X*>(dependent)) AddMarker(marker);
    }
    return 0;
}

int ZCGraph::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        if (name == kBKGColor) {
            XML::ReadFromXML_ZCRGBAColor(child, m_BkgColor);
        } else if (name == kImageList) {
            // Only the gloss type is read from an image list; a list of another type is passed
            // over. The value "off" drops images loaded earlier.
            if (child->GetAttribString("Type") != kGloss) continue;
            if (child->GetAttribString("Value") == "off")
                m_GlossImages.Clear();
            else
                m_GlossImages.ReadFromXML(child);
        } else if (name == kDrawArea) {
            XML::ReadFromXML_ZURect(child, m_DrawArea);
        } else if (name == kClippingArea) {
            XML::ReadFromXML_ZURect(child, m_ClippingArea);
        } else if (name == kOutside) {
            m_DrawDependentsOutsideClippingRect = true;
        } else if (name == kFixedMarkersZOrder) {
            SetFixedZOrder(true);
        }
    }
    return 0;
}

int ZCGraph::UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    // Reading can only switch the outside flag on and overwrites an area only when its element is
    // present, so old values have to go first. The areas then stay empty until FinishCreateSelf
    // fills them, unless the element gives them.
    m_DrawDependentsOutsideClippingRect = false;
    m_DrawArea = {};
    m_ClippingArea = {};
    return ReadFromXMLWithAlgSelf(element, algorithm);
}

XML::CXMLElement* ZCGraph::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return element;
    if (m_BkgColor.red != 0 || m_BkgColor.green != 0 || m_BkgColor.blue != 0)
        DrawClass::AppendColor(element, kBKGColor, m_BkgColor);
    if (!m_GlossImages.Empty()) {
        XML::CXMLElement* gloss = DrawClass::Append(element, new XML::CXMLElement(kImageList, ""));
        m_GlossImages.WriteToXML(gloss);
        gloss->SetAttrib("Type", kGloss);
    }
    // An area equal to its default is left out, because FinishCreateSelf derives the same value
    // again after reading.
    const std::pair<const char*, bool> areas[] = {{kDrawArea, !(m_DrawArea == GetDrawableRect())},
                                                  {kClippingArea, !(m_ClippingArea == m_DrawArea)}};
    for (const auto& [name, write] : areas) {
        if (!write) continue;
        // This compares pointers, not text, which works because the table above stores the very
        // same kDrawArea constant.
        XML::WriteToXML_ZURect(name == kDrawArea ? m_DrawArea : m_ClippingArea,
                               DrawClass::Append(element, new XML::CXMLElement(name, "")));
    }
    return element;
}

void ZCGraph::Move(short h, short v) {
    // Both offsets are taken before the base call, which moves the control. A control at left 10
    // moved to h 25 shifts both areas by 15.
    const short dx = short(h - GetDrawableRect().left);
    const short dy = short(v - GetDrawableRect().top);
    m_DrawArea = Shifted(m_DrawArea, dx, dy);
    m_ClippingArea = Shifted(m_ClippingArea, dx, dy);
    ZCGUIControl::Move(h, v);
}

ZCGraph::Buffer* ZCGraph::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    Buffer* chain = ZCGUIControl::MouseDownSelf(event, valueRange, track);
    const bool* modifiers = event.GetKeyModifiers();
    // Registrations for which NeedToResetParam answers true get no offset here; the others are
    // offset by 1.0 and their buffers go behind the base control's.
    for (ZCParamRegistrationData& registration : GetRegistrations())
        if (!NeedToResetParam(modifiers, registration))
            chain = Join(chain, registration.OffsetParamValue(1.0, T::MouseDown, modifiers));
    return chain;
}

void ZCGraph::SetParamToUpdateFlag() {
    // A negative index becomes a huge size_t and fails the range test, so the call does nothing
    // without a lead registration.
    const auto lead = std::size_t(GetLeadRegistrationIndex());
    if (lead < GetRegistrations().size()) GetRegistrations()[lead].SetParamToUpdateFlag();
}

int ZCGraph::GetBGDrawInstructions(Writer& writer) {
    const Rect& r = GetDrawableRect();
    // Top is less than bottom, so the vertical scale is negative and reverses the direction of the
    // polygon's y axis: a control of 400 by 200 gives 0.4 and -0.2.
    if (m_BkgColor.alpha != 0)
        m_Arrays.GetDrawInstructionsPolygon(writer, {float((r.right - r.left) / 1000.0), float((r.top - r.bottom) / 1000.0), 1.0f},
                                            DrawClass::kLogicalSize);
    writer.DrawPNG(BackgroundImages().GetCurrentImageResID(), TBitVector<unsigned int>());
    return 0;
}

int ZCGraph::GetDrawInstructions(Writer& writer) {
    GetBGDrawInstructions(writer);
    ZCGUIControl::GetDrawInstructions(writer);
    {
        // Frames nest, so each rectangle is given relative to the one around it. With the control
        // at left 100, the clipping area at 110 and the draw area at 115, this frame starts at 10
        // and the plot at 5. The clip rectangle starts at 0, 0 for the same reason.
        qrGS::ZCStGSFrameStructWriter clipping(writer, RelativeTo(m_ClippingArea, TopLeft(GetDrawableRect())));
        writer.ClipRect({0, 0, short(m_ClippingArea.bottom - m_ClippingArea.top), short(m_ClippingArea.right - m_ClippingArea.left)});
        const ZURect<int> plot = RelativeTo(m_DrawArea, TopLeft(m_ClippingArea));
        for (ZCParamRegistrationData& registration : GetRegistrations()) {
            cALGORITHM* algorithm = registration.GetAlgorithm();
            ZCGraphDataBase* data = algorithm ? algorithm->GetParamGraphData(registration.GetParamIndex()) : nullptr;
            // A registration without an algorithm or graph data, or with hidden data, leaves no
            // trace in the stream, not even its meta data.
            if (data == nullptr || data->IsHidden(true)) continue;
            // The prefix takes 9 characters and a 64-bit index at most 20 digits, so 32 bytes hold
            // the text and its terminator.
            char meta[32];
            std::snprintf(meta, sizeof meta, "ParamID: %lu", registration.GetParamIndex());
            writer.MetaData(meta);
            qrGS::ZCStGSFrameStructWriter frame(writer, plot);
            // Set again on every drawing, so the data follow a moved or resized plot. The values
            // are relative to the clipping frame.
            data->SetDrawableRect({short(plot.top), short(plot.left), short(plot.bottom), short(plot.right)});
            data->GetDrawInstructions(writer);
        }
        // The flag decides on which side of the closing brace the dependents are drawn: here the
        // clipping frame object still exists, after the brace it is gone.
        if (!m_DrawDependentsOutsideClippingRect) GetDrawInstructionsDependents(writer);
    }
    if (m_DrawDependentsOutsideClippingRect) GetDrawInstructionsDependents(writer);
    ZCBaseImage* gloss = m_GlossImages.GetCurrentImage();
    if (gloss != nullptr && m_GlossImages.GetCurrentImageResID() != ZCBaseImage::kNoResID)
        writer.DrawPNGAtPosition(m_GlossImages.GetCurrentImageResID(), TopLeft(gloss->GetPositionRect()), TBitVector<unsigned int>());
    return 0;
}

void ZCGraph::DrawInFrame(Writer& writer, ZCGUIControl& control, const char* remark, Point origin) {
    std::string text = std::string(remark) + " \"" + control.GetName().c_str() + "\" (" + control.GetClassType().c_str() + ")";
    // The cut falls at the end, so a long control name can cost the remark its closing quote and
    // the class type.
    if (text.size() > kRemarkCapacity) text.resize(kRemarkCapacity);
    writer.Remark(text.c_str());
    qrGS::ZCStGSFrameStructWriter frame(writer, RelativeTo(control.GetDrawableRect(), origin));
    control.GetDrawInstructions(writer);
}

int ZCGraph::GetDrawInstructionsDependents(Writer& writer) {
    const Point origin = TopLeft(m_ClippingArea);
    for (CMarker_X* marker : GetZOrder())
        if (!marker->IsHidden(true)) DrawInFrame(writer, *marker, "Graph Marker ", origin);
    // Markers can also be dependents, and the cast leaves them out here so that they are not drawn
    // twice. The remaining dependents come later and so lie over the markers.
    for (ZCGUIControl* dependent : GetDependents())
        if (!dependent->IsHidden(true) && dynamic_cast<CMarker_X*>(dependent) == nullptr)
            DrawInFrame(writer, *dependent, "Graph Dependent ", origin);
    return 0;
}

} // namespace qrQuarviV12_6_0_140

/*
 * Edits the markers of the current setup and reads or writes the name of their template control.
 * The envelope mirrors the vertices index for index: it is rebuilt after vertices are added,
 * removed or cleared, and patched in place by a move. Adding and removing sort by x, whereas a
 * move limits x by its neighbours and does not sort. Lock and deletable changes do not notify the
 * registration.
 */
#include "quarvilib/params/extensions/ZCParamExtensionDynamicMarkers.h"

#include <algorithm>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/params/ZCParamRegistrationData.h"

namespace qrQuarviV12_6_0_140 {

int ZCParamExtensionDynamicMarkers::ReadFromXML(const XML::CXMLElement* element) {
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (child->GetName() != "TemplateControl") continue;
        fTemplateControlName.clear();
        child->GetAttrib("Name", fTemplateControlName);
    }
    return 0;
}

XML::CXMLElement* ZCParamExtensionDynamicMarkers::WriteToXML(XML::CXMLElement* element) const {
    if (element == nullptr) return element;
    element->SetAttrib("Type", "DynamicMarkers");
    auto* templateControl = new XML::CXMLElement("TemplateControl", "");
    templateControl->SetAttrib("Name", fTemplateControlName.c_str());
    element->push_back(templateControl);
    return element;
}

void ZCParamExtensionDynamicMarkers::notify() {
    if (fRefcon != nullptr) fRefcon->SetParamToUpdateFlag();
}

void ZCParamExtensionDynamicMarkers::sortVertices() {
    std::vector<ZCDynamicVertexData>& vertices = data().fVertices;
    // Vertices with equal x may come out in either order, as std::sort is not stable.
    std::sort(vertices.begin(), vertices.end(),
              [](const ZCDynamicVertexData& a, const ZCDynamicVertexData& b) { return a.x < b.x; });
}

void ZCParamExtensionDynamicMarkers::UpdateEnvelope() {
    Data& d = data();
    d.fEnvelope.clear();
    for (const ZCDynamicVertexData& vertex : d.fVertices)
        d.fEnvelope.push_back(Point{vertex.x, vertex.y});
}

void ZCParamExtensionDynamicMarkers::SetMasterVertex(long index) {
    data().fMasterVertex = index;
    notify();
}

void ZCParamExtensionDynamicMarkers::CreateVertex(Point p) {
    // The new vertex joins at the end, so the sort must run before the envelope is copied, or the
    // two lists would differ in order.
    data().fVertices.push_back(ZCDynamicVertexData{p.h, p.v, false, false, true});
    sortVertices();
    UpdateEnvelope();
    notify();
}

void ZCParamExtensionDynamicMarkers::DisposeVertex(unsigned long n) {
    std::vector<ZCDynamicVertexData>& vertices = data().fVertices;
    if (n < vertices.size() && vertices[n].deletable) {
        notify();
        vertices.erase(vertices.begin() + long(n));
    }
    sortVertices();
    UpdateEnvelope();
}

void ZCParamExtensionDynamicMarkers::UpdateVertex(unsigned long n, Point p) {
    Data& d = data();
    if (n >= d.fVertices.size() || n >= d.fEnvelope.size()) return;
    // With neighbours at x 200 and 600, a target of 700 stops at 600 - 1e-10 and one of 100 at 200
    // + 1e-10; the first and last vertices take the plane's edges, 0 and 1000, as their outer
    // limits.
    const double lower = n == 0 ? 0.0 : d.fVertices[n - 1].x + kNeighbourGap;
    const double upper = n + 1 == d.fEnvelope.size() ? kPlaneSize : d.fVertices[n + 1].x - kNeighbourGap;
    double x = p.h > upper ? upper : p.h;
    if (p.h < lower) x = lower; // the lower bound wins over the upper
    double y = std::clamp(p.v, 0.0, kPlaneSize);
    ZCDynamicVertexData& vertex = d.fVertices[n];
    // Locks are applied after the limits, so a locked coordinate outside the plane stays where it
    // is.
    if (vertex.xLocked) x = vertex.x;
    if (vertex.yLocked) y = vertex.y;
    vertex.x = x;
    vertex.y = y;
    d.fEnvelope[n] = Point{x, y};
    notify();
}

void ZCParamExtensionDynamicMarkers::clear() {
    notify();
    data().fVertices.clear();
    // No index is left to point at, so the master returns to the value fresh data starts with.
    SetMasterVertex(-1);
    UpdateEnvelope();
}

unsigned ZCParamExtensionDynamicMarkers::find(Point p) const {
    const std::vector<ZCDynamicVertexData>& vertices = data().fVertices;
    for (unsigned index = 0; index < vertices.size(); ++index)
        if (vertices[index].x == p.h && vertices[index].y == p.v) return index;
    // A miss is a result not below the vertex count: 3 with three vertices, 1 with none.
    return vertices.empty() ? 1u : unsigned(vertices.size());
}

void ZCParamExtensionDynamicMarkers::LockVertex(unsigned n, bool lockX, bool lockY) {
    std::vector<ZCDynamicVertexData>& vertices = data().fVertices;
    if (n >= vertices.size()) return;
    vertices[n].xLocked = lockX;
    vertices[n].yLocked = lockY;
}

void ZCParamExtensionDynamicMarkers::SetDeletable(unsigned n, bool deletable) {
    std::vector<ZCDynamicVertexData>& vertices = data().fVertices;
    if (n < vertices.size()) vertices[n].deletable = deletable;
}

} // namespace qrQuarviV12_6_0_140

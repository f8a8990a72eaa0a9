#pragma once
// Movable markers on the 1000 x 1000 design plane, kept per setup and edited on a graph.

#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/params/ZCParamExtension.h"

namespace qrQuarviV12_6_0_140 {

class ZCParamRegistrationData;

/** One marker: its point, its locks and whether it may be removed. */
struct ZCDynamicVertexData {
    double x = 0;
    double y = 0;
    bool xLocked = false;
    bool yLocked = false;
    bool deletable = true;
};

/** Vertices kept sorted by x with their envelope of points and a master vertex, in the data of
    the current setup (which must be set). Changes notify the registration in the refcon. */
class ZCParamExtensionDynamicMarkers : public ZCParamExtension {
public:
    using Point = ZCPoint2D<double>; // h is x, v is y

    class Data : public ZCParamExtension::ValueData<Data> {
    public:
        int64_t fMasterVertex = -1;
        std::vector<ZCDynamicVertexData> fVertices;
        std::vector<Point> fEnvelope;
    };

    static constexpr double kPlaneSize = 1000.0;
    /** The least distance kept between neighbours in x. */
    static constexpr double kNeighbourGap = 1e-10;

    using ZCParamExtension::ZCParamExtension;

    /** The last "TemplateControl" child's "Name" (empty without one). */
    int ReadFromXML(const XML::CXMLElement* element) override;
    /** "Type" "DynamicMarkers" and a "TemplateControl" child with the name. */
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    std::unique_ptr<ZCParamExtension> CreateCopy() const override {
        return std::make_unique<ZCParamExtensionDynamicMarkers>(*this);
    }
    std::unique_ptr<ZCParamExtension::Data> CreateData() const override { return std::make_unique<Data>(); }

    /** The registration told of every change (not owned; null: none). */
    void SetRefcon(ZCParamRegistrationData* refcon) { fRefcon = refcon; }
    ZCParamRegistrationData* GetRefcon() const { return fRefcon; }
    const ZCFixedString<127>& GetTemplateControlName() const { return fTemplateControlName; }

    unsigned long size() const { return data().fEnvelope.size(); }
    const std::vector<Point>& GetEnvelopeVec() const { return data().fEnvelope; }
    Point GetEnvelopePoint(unsigned long n) const { return data().fEnvelope[n]; }
    const std::vector<ZCDynamicVertexData>& GetVertices() const { return data().fVertices; }
    long GetMasterVertex() const { return long(data().fMasterVertex); }
    void SetMasterVertex(long index);

    /** A deletable, unlocked vertex at p (not clamped), sorted in. */
    void CreateVertex(Point p);
    /** Removes vertex n when it is deletable; sorts and renews the envelope in any case. The
        master index is not adjusted. */
    void DisposeVertex(unsigned long n);
    /** Moves vertex n towards p, held between its neighbours and inside the plane; a locked
        coordinate stays. */
    void UpdateVertex(unsigned long n, Point p);
    void clear();
    /** The first vertex exactly at p; else the vertex count (1 when there are none). */
    unsigned find(Point p) const;
    /** The envelope becomes the vertices' points in order. */
    void UpdateEnvelope();
    void LockVertex(unsigned n, bool lockX, bool lockY);
    void SetDeletable(unsigned n, bool deletable);

private:
    Data& data() const { return static_cast<Data&>(*GetDataPtr()); }
    void sortVertices();
    void notify();

    ZCFixedString<127> fTemplateControlName;
    ZCParamRegistrationData* fRefcon = nullptr;
};

} // namespace qrQuarviV12_6_0_140

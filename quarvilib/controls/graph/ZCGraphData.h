/*
 * Keeps graph data in a vector of one element type and answers the base class's virtual calls from
 * it. Reading a description handles the common fields first and then sizes the vector through
 * ResizeGraph, after which an algorithm can write in place through GetGraphData. Lookup and export
 * choose their behaviour at compile time from the element type. The export takes the parameter
 * lock itself, while resizing and element access leave locking to the caller.
 */
#pragma once
// Graph data over one element type.

#include <algorithm>
#include <type_traits>
#include <vector>

#include "quarvilib/controls/graph/GraphDataXML.h"
#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"

namespace qrQuarviV12_6_0_140 {

/** A std::vector of T with the common graph-data fields; copies are deep. */
template <typename T> class ZCGraphData : public ZCGraphDataBase {
public:
    using element_type = T;

    explicit ZCGraphData(ZTResContainerType*& container) : ZCGraphDataBase(container) {}
    ZCGraphData(const ZCGraphData&) = default;

    std::unique_ptr<ZCGraphDataBase> Clone() const override { return std::unique_ptr<ZCGraphDataBase>(new ZCGraphData(*this)); }

    /** The common part, then each "DataSize" child resizes through the virtual table. */
    int ReadFromXML(const XML::CXMLElement* element) override {
        const int code = ZCGraphDataBase::ReadFromXML(element);
        // A failure in the common part, such as a null element, returns before any resize, so the
        // elements stay as they were.
        if (code != eNoErr) return code;
        return ReadDataSizes(element, *this);
    }
    /** The common part, then "DataSize" with the element count. */
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override {
        return WriteDataSize(ZCGraphDataBase::WriteToXML(element), m_Data.size());
    }
    using ZCGraphDataBase::ReadFromXML;
    using ZCGraphDataBase::WriteToXML;

    int ResizeGraph(unsigned n) override {
        // Without this, resize would keep old elements: going from 5 to 3 would leave three old
        // values instead of defaults. It also leaves the vector empty if the allocation throws.
        // Pointers from GetGraphData are invalid afterwards.
        m_Data.clear();
        return CatchErrorCodes([&] {
            m_Data.resize(n, DefaultElement());
            return int(eNoErr);
        });
    }
    void* GetGraphData() override { return m_Data.empty() ? nullptr : m_Data.data(); }
    std::size_t GetGraphSize() const override { return m_Data.size(); }
    std::size_t GetGraphSizeInBytes() const override { return m_Data.size() * sizeof(T); }

    double GetAmpOfFreq(double x) const override {
        if constexpr (std::is_same_v<T, ZCPoint2D<short>>) {
            constexpr double kMiddleOfRange = 500.0;
            // The binary search relies on points sorted by h. With h values 10, 20 and 30, an x of
            // 15 answers the v of the second point; an x of 31, or an empty vector, answers 500.
            const auto found = std::lower_bound(m_Data.begin(), m_Data.end(), x,
                                                [](const T& point, double at) { return double(point.h) < at; });
            return found == m_Data.end() ? kMiddleOfRange : double(found->v);
        } else {
            return 0.0;
        }
    }

    int GetGraphDataAsGraphicStream(qrGS::ZCGraphicStreamBinaryWriter& writer) override {
        if constexpr (std::is_same_v<T, ZCPoint2D<short>>) {
            ParamLockScope guard(*this);
            // The points are passed as a flat run of coordinates, so 3 points count as 6 values.
            // This needs a point to consist of exactly its two coordinates. The guard keeps the
            // lock until the record is written.
            writer.DataHere(reinterpret_cast<const short*>(m_Data.data()), 2 * m_Data.size(), qrGS::Tag::kPoint2D);
            return eNoErr;
        } else if constexpr (std::is_same_v<T, ZCPoint2D<float>>) {
            ParamLockScope guard(*this);
            writer.DataHere(reinterpret_cast<const float*>(m_Data.data()), 2 * m_Data.size(), qrGS::Tag::kFloatPoint2D);
            return eNoErr;
        } else {
            return kNotExportable;
        }
    }

    /** The elements, for the algorithm and the draw classes. */
    std::vector<T>& GetElements() { return m_Data; }
    const std::vector<T>& GetElements() const { return m_Data; }

protected:
    /** The element a resize fills in. */
    static T DefaultElement() { return GraphDataDefaultElement<T>(); }

private:
    std::vector<T> m_Data;
};

} // namespace qrQuarviV12_6_0_140

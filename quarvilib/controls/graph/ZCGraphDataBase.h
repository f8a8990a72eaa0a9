#pragma once
// Graph data: the typed arrays a plug-in algorithm attaches to a parameter for the GUI to draw.

#include <cstddef>
#include <memory>
#include <mutex>

#include "quarvilib/controls/gs/ZCGSArrays.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/threads/ThreadMutex.h"
#include "quarvilib/foundation/utils/ZCRGBAColor.h"
#include "quarvilib/gui/events/CDrawable.h"
#include "quarvilib/gui/ios/ZCTextObject.h"

namespace qrQuarviV12_6_0_140 {

/** The algorithm's parameter lock, which guards graph data between the algorithm that writes
    them and the GUI that draws or exports them. */
using ZTParamLock = qrThread::ThreadMutex;

/** Base of every graph-data class and draw class. Created by name through the factory map, read
    from a parameter's "DrawClass" element, then cloned into the parameter once per setup. The
    object holds no lock of its own: writers and readers take the parameter lock given by
    SetParamLock (ParamLockScope). */
class ZCGraphDataBase : public CDrawable {
public:
    static constexpr std::size_t kTypeNameCapacity = 127;
    using TypeName = ZCFixedString<kTypeNameCapacity>;
    static constexpr std::size_t kDataTypeNameCapacity = 31;
    using DataTypeName = ZCFixedString<kDataTypeNameCapacity>;

    // Creation.

    explicit ZCGraphDataBase(ZTResContainerType*& container);
    ~ZCGraphDataBase() override = default;
    /** A new T on the container. */
    template <typename T> static std::unique_ptr<ZCGraphDataBase> factory(ZTResContainerType*& container) {
        return std::make_unique<T>(container);
    }
    /** Called once after reading the description. */
    void FinishCreate() { FinishCreateSelf(); }
    /** A deep copy of everything but the parents and children of the drawable. */
    virtual std::unique_ptr<ZCGraphDataBase> Clone() const = 0;

    // Description ("DrawClass" element itself).

    /** Type, DataType, Font, GraphColor and PositionRect; other children are left to derived
        classes. */
    int ReadFromXML(const XML::CXMLElement* element) override;
    /** Type, DataType (when one was read, so that the element names the same class again), Font,
        PositionRect (only when not all zero) and GraphColor; answers the element. */
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;

    // Elements.

    /** Discards all elements, then holds n default ones; the base does nothing. Answers 0, or
        eMemNewFailed (then empty) when memory runs out. */
    virtual int ResizeGraph(unsigned n);
    /** The first element for the algorithm to write in place; null when empty. */
    virtual void* GetGraphData() { return nullptr; }
    virtual std::size_t GetGraphSize() const { return 0; }
    virtual std::size_t GetGraphSizeInBytes() const { return 0; }
    virtual ZCRGBAColor GetColor() const { return m_GraphColor; }
    /** y of the first point whose x is not below `x` (points sorted by x); 500 beyond the last;
        0 for arrays that are not short points. */
    virtual double GetAmpOfFreq(double x) const;
    /** Writes the elements as one data record: short points "16in"/"pnt2", float points
        "flot"/"fpt2", always inline, so the stream stays valid after the next change. Answers 0,
        or kNotExportable (nothing written) for any other element type. */
    virtual int GetGraphDataAsGraphicStream(qrGS::ZCGraphicStreamBinaryWriter& writer);
    virtual void FinishCreateSelf() {}

    // Fields.

    const TypeName& GetTypeName() const { return m_TypeName; }
    const DataTypeName& GetDataTypeName() const { return m_DataTypeName; }
    /** The text object whose font, colour and position labels are drawn with. */
    PluginViewManager::ZCTextObject& GetFont() { return m_Font; }
    const PluginViewManager::ZCTextObject& GetFont() const { return m_Font; }
    void SetGraphColor(const ZCRGBAColor& color) { m_GraphColor = color; }
    /** The lock that guards the elements (not owned; null: none); clones share it. */
    void SetParamLock(ZTParamLock* lock) { m_ParamLock = lock; }
    ZTParamLock* GetParamLock() const { return m_ParamLock; }
    /** The vertex and colour work area of the draw classes, reused on every drawing. */
    qrGS::ZCGSArrays& GetArrays() { return m_Arrays; }

    /** The export's answer for element types other than the two point types. */
    static constexpr int kNotExportable = -18001;
    /** The largest element or point count a description may ask for: more points than a screen
        has pixel columns draws nothing more, only slower. */
    static constexpr unsigned kMaxDescribedSize = 1u << 14;

protected:
    ZCGraphDataBase(const ZCGraphDataBase&) = default;
    ZCGraphDataBase& operator=(const ZCGraphDataBase&) = delete;

private:
    PluginViewManager::ZCTextObject m_Font;
    TypeName m_TypeName;
    DataTypeName m_DataTypeName;
    ZCRGBAColor m_GraphColor{0, 0, 0, 255};
    qrGS::ZCGSArrays m_Arrays;
    ZTParamLock* m_ParamLock = nullptr;
};

/** Holds the graph data's parameter lock (if any) for its scope. */
class ParamLockScope final {
public:
    explicit ParamLockScope(const ZCGraphDataBase& data) : m_Lock(data.GetParamLock()) {
        if (m_Lock) m_Lock->lock();
    }
    ~ParamLockScope() {
        if (m_Lock) m_Lock->unlock();
    }
    ParamLockScope(const ParamLockScope&) = delete;
    ParamLockScope& operator=(const ParamLockScope&) = delete;

private:
    ZTParamLock* m_Lock;
};

} // namespace qrQuarviV12_6_0_140

#pragma once
// The drawable part of graph data: rectangle, hidden flag and the resource container through
// which draw classes find their images. It stands in for the GUI's drawable base until that
// base exists, with the same operations.

#include "quarvilib/foundation/xml/ZCXMLable.h"
#include "quarvilib/gui/ZURect.h"

namespace qrQuarviV12_6_0_140 {

struct ZTResContainerType;

namespace qrGS {
class ZCGraphicStreamBinaryWriter;
} // namespace qrGS

/** Copies keep the container, the rectangle and the hidden flag. */
class GraphDrawablePart : public XML::ZCXMLable {
public:
    explicit GraphDrawablePart(ZTResContainerType*& container) : m_ResContainer(container) {}

    /** Draws into the writer's current frame; the base writes nothing. Answers 0. */
    virtual int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter&) { return 0; }
    virtual void SetDrawableRect(const ZURect<short>& rect) { m_DrawableRect = rect; }
    virtual void Hide() { m_Hidden = true; }
    virtual void Show() { m_Hidden = false; }
    virtual bool IsDrawable() { return true; }

    const ZURect<short>& GetDrawableRect() const { return m_DrawableRect; }
    bool IsHidden() const { return m_Hidden; }
    bool ToDraw() const { return !m_Hidden; }
    ZTResContainerType* GetResContainer() const { return m_ResContainer; }

private:
    ZTResContainerType* m_ResContainer; // not owned
    ZURect<short> m_DrawableRect{};
    bool m_Hidden = false;
};

} // namespace qrQuarviV12_6_0_140

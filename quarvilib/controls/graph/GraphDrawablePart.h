#pragma once
// The drawable part of graph data: rectangle, hidden flag and the user of the resource container
// through which draw classes find their images. It stands in for the GUI's drawable base until
// that base exists, with the same bases and operations.

#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/foundation/xml/ZCXMLable.h"
#include "quarvilib/gui/ZURect.h"

namespace qrQuarviV12_6_0_140 {

namespace qrGS {
class ZCGraphicStreamBinaryWriter;
} // namespace qrGS

/** Copies keep the container variable, the rectangle and the hidden flag. */
class GraphDrawablePart : public XML::ZCXMLable, public RM::ZCResContainerUser {
public:
    /** `container` is the owner's handle variable, which must outlive this object. */
    explicit GraphDrawablePart(ZTResContainerType*& container) : RM::ZCResContainerUser(container) {}

    /** Draws into the writer's current frame; the base writes nothing. Answers 0. */
    virtual int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter&) { return 0; }
    virtual void SetDrawableRect(const ZURect<short>& rect) { m_DrawableRect = rect; }
    virtual void Hide() { m_Hidden = true; }
    virtual void Show() { m_Hidden = false; }
    virtual bool IsDrawable() { return true; }

    const ZURect<short>& GetDrawableRect() const { return m_DrawableRect; }
    bool IsHidden() const { return m_Hidden; }
    bool ToDraw() const { return !m_Hidden; }

private:
    ZURect<short> m_DrawableRect{};
    bool m_Hidden = false;
};

} // namespace qrQuarviV12_6_0_140

#pragma once

#include <vector>

#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/foundation/utils/ZURect.h"
#include "quarvilib/gui/events/CXMLable.h"

namespace qrQuarviV12_6_0_140 {

namespace qrGS {
class ZCGraphicStreamBinaryWriter;
}

/** Something with a rectangle in the GUI that can be hidden, may belong to parent drawables
    (control groups, not owned) and writes itself into the graphics stream. */
class CDrawable : public CXMLable, public RM::ZCResContainerUser {
public:
    explicit CDrawable(ZTResContainerType*& container) : RM::ZCResContainerUser(container) {}
    /** The container, rectangle and hidden flag; no parents. */
    CDrawable(const CDrawable& other)
        : CXMLable(other), RM::ZCResContainerUser(other), fRect(other.fRect), m_bHidden(other.m_bHidden) {}
    /** The same members; the parents stay. */
    CDrawable& operator=(const CDrawable& other);
    ~CDrawable() override = default;
    bool operator==(const CDrawable& other) const;

    virtual int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& /*writer*/) { return 0; }
    virtual void SetDrawableRect(const ZURect<short>& rect) { fRect = rect; }
    virtual void Hide() { m_bHidden = true; }
    virtual void Show() { m_bHidden = false; }
    virtual bool IsDrawable() const { return true; }

    /** Its own flag; with includeParents also hidden when it has parents and all of them are. */
    bool IsHidden(bool includeParents) const;
    bool ToDraw() const { return !IsHidden(true); }
    const ZURect<short>& GetDrawableRect() const { return fRect; }

    void addParent(CDrawable* parent) { fParents.push_back(parent); }
    /** Removes every occurrence. */
    void RemoveParent(CDrawable* parent);
    const std::vector<CDrawable*>& GetParents() const { return fParents; }

private:
    ZURect<short> fRect;
    std::vector<CDrawable*> fParents;
    bool m_bHidden = false;
};

} // namespace qrQuarviV12_6_0_140

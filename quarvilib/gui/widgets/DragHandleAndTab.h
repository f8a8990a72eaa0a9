#pragma once
// A toggle that can be dragged with a handle image, and the tab of a tab group built on it.
#include <vector>

#include "quarvilib/foundation/utils/DesktopServices.h"
#include "quarvilib/gui/ios/ZCTextObject.h"
#include "quarvilib/gui/widgets/Toggles.h"

namespace qrQuarviV12_6_0_140 {

/** "DragHandle": while dragged it draws the handle image of its drag description where the
    pointer is, relative to where the press was. */
class CDragHandle : public CToggle_X {
public:
    explicit CDragHandle(CStandardGUI_X* owner);
    ZCBaseControl* Clone() const override { return new CDragHandle(*this); }
    int FinishCreateSelf() override;
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;
    bool ShouldDrawDraggedImage() const { return fDragging && fHandleImageResID >= 0; }
    int16_t GetHandleImageResID() const { return fHandleImageResID; }
    ZCPoint2D<short> GetDragPosition() const { return fDragPosition; }
    bool IsDragging() const { return fDragging; }

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) override;
    Buffer* MouseUpSelf(Event& event) override;
    Buffer* MouseOverSelf(Event& event, bool entering, bool out) override;

private:
    int16_t fHandleImageResID = -1;
    ZCPoint2D<short> fDragPosition{};
    Utils::ZTCursorType* fCursor = nullptr; // shared by clones
    bool fDragging = false;
};

/** "Tab": when its parameter reaches the tab's fixed state it hides the groups and controls of
    every tab of its group, shows its own, and sets the plug-in view to its view rectangle. */
class ZCTab : public CDragHandle {
public:
    using Names = std::vector<ZCFixedString<63>>;
    enum ETabImage : std::size_t { eReleased = 0, ePushed = 1 };

    explicit ZCTab(CStandardGUI_X* owner);
    ZCBaseControl* Clone() const override { return new ZCTab(*this); }
    /** Keeps only the groups and controls its GUI knows. */
    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    int UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    void UpdatePointerSelf(int64_t key) override;
    bool ShouldDrawTopmost() const override { return ShouldDrawDraggedImage(); }
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;
    /** Shows the control and refreshes the registrations that update its graphics. */
    static void UpdateControlGraphics(ZCGUIControl& control);

    const Names& GroupNames() const { return fGroupNames; }
    const Names& ControlNames() const { return fControlNames; }
    const ZCFixedString<63>& TabGroup() const { return fTabGroup; }
    const ZURect<short>& ViewRect() const { return fViewRect; }
    bool IsDraggable() const { return fDraggable; }
    const PluginViewManager::ZCTextObject& Label() const { return fLabel; }

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) override;
    Buffer* MouseOverSelf(Event& event, bool entering, bool out) override;

private:
    void readTabElements(const XML::CXMLElement& element);
    void select();
    void hideTab(ZCTab& tab);

    Names fGroupNames;
    Names fControlNames;
    ZCFixedString<63> fTabGroup;
    bool fDraggable = false;
    bool fHasTabImages = false;
    ZURect<short> fViewRect{-1, -1, -1, -1};
    PluginViewManager::ZCTextObject fLabel;
};

} // namespace qrQuarviV12_6_0_140

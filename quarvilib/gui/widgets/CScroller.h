#pragma once
// "Scrollbar": a thumb whose length follows a zoom parameter and whose position follows a
// scroll parameter; the thumb is dragged, the track paged, and with Alt a drag across zooms.
#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/utils/ZCRGBAColor.h"

namespace qrQuarviV12_6_0_140 {

class CScroller : public ZCGUIControl {
public:
    static constexpr double kPageStep = 10;

    explicit CScroller(CStandardGUI_X* owner);
    ZCBaseControl* Clone() const override { return new CScroller(*this); }
    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    void UpdatePointerSelf(int64_t key) override;
    Buffer* TouchDown(Event& event, ZURect<double>& valueRange, bool& track) override {
        return MouseDown(event, valueRange, track);
    }
    Buffer* TouchUp(Event& event) override { return MouseUp(event); }
    /** The track in opaque black, then the thumb. */
    int GetDrawInstructions(Writer& writer) override;

    const Rect& GetThumbRect() const { return fThumb; }
    Point GetThumbCenter() const { return fCenter; }
    double GetMinimumThumbWidth() const { return fMinWidth; }
    double GetMinimumThumbHeight() const { return fMinHeight; }
    bool IsThumbDragging() const { return fDragging; }
    const ZCRGBAColor& GetThumbColor() const { return fColor; }

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) override;

private:
    void setThumb(const Rect& rect);
    /** The state that puts the thumb under the pointer; the current one when it cannot move. */
    double stateForPointer(Point pointer, double current) const;

    Point fCenter{0, 0};
    Point fGrabOffset{0, 0};
    double fMinWidth = 0;
    double fMinHeight = 0;
    bool fDragging = false;
    Rect fThumb{};
    ZCRGBAColor fColor{118, 124, 127, 255};
};

} // namespace qrQuarviV12_6_0_140

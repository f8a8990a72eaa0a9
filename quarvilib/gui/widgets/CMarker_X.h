#pragma once
// "Marker": a draggable image on a two-dimensional field; "MouseHorizontal" drives its x,
// "MouseVertical" its y, "Graph" both from the parameter's graph data, "OnOff" its picture.

#include <cstdint>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/gui/ios/ZCBaseImageVector.h"

namespace qrQuarviV12_6_0_140 {

class ZCMarkerHome;

enum ZEOnOff : std::int32_t { eMarkerOff = 0, eMarkerOn = 1, eMarkerToggle = 2 };

class CMarker_X : public ZCGUIControl {
public:
    enum EOnOffSlot : std::size_t { eOffImage = 0, eOnImage = 1 };

    explicit CMarker_X(CStandardGUI_X* owner);
    CMarker_X(const CMarker_X& other);
    ZCBaseControl* Clone() const override { return new CMarker_X(*this); }
    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    int UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;

    /** Shifts the clipping and drawable rectangles, the general rectangles and the windows of the
        registrations; the marker and movement rectangles stay. */
    void Move(short h, short v) override;
    Rect GetMovementRect() const override;
    Rect GetMouseDragRect() const override { return m_MovementRect; }
    void UpdatePointerSelf(int64_t key) override;
    Rect GetRectSelf(const Rect* rect) const override {
        (void)rect;
        return m_MarkerRect;
    }
    Rect GetSelectionBitmapRect() const override { return m_MarkerRect; }
    std::pair<double, double> GetTouchDelta(Point a, Point b) const override;
    Point GetCursorPosOnRelease() const override { return m_ReleasePosition; }
    Buffer* TouchUp(Event& event) override;
    int GetDrawInstructions(Writer& writer) override;
    int GetDrawInstructionsSelectionBitmap(Writer& writer) override;

    /** Places the marker rectangle around the position and the value windows with it. */
    virtual void UpdateControlRect();
    /** The size of frame 0 of the image list, when there is one. */
    virtual void CalcMarkerSize();

    void SetOnOff(ZEOnOff on) { m_On = on == eMarkerOn; }
    void SetPosition(Point position);
    /** The marker rectangle's size around the position. */
    void SetMarkerSize(short width, short height);
    /** Every "OnOff" registration: 1 (on), 0 (off) or, for toggle, the other of its state. */
    Buffer* ToggleOnOffParam(const Event* event, ZEOnOff mode);

    bool IsOn() const { return m_On; }
    Point GetPosition() const { return m_Position; }
    const Rect& GetMarkerRect() const { return m_MarkerRect; }
    const Rect& GetClippingRect() const { return m_ClippingRect; }
    const Rect& GetMovementBorder() const { return m_MovementBorder; }
    long GetIndex() const { return m_Index; }
    void SetIndex(long index) { m_Index = index; }
    ZCMarkerHome* GetHome() const { return m_Home; }
    void SetHome(ZCMarkerHome* home) { m_Home = home; }
    ZCBaseImageVector& OnOffImages() { return m_OnOffImages; }
    bool GetNoHideMouse() const { return m_NoHideMouse; }

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) override;
    Buffer* MouseUpSelf(Event& event) override;
    Buffer* KeySelf(Event& event, bool& handled) override;
    bool IsPointInsideSelf(Point point, const Event* event) override;
    bool DoYouIntersectSelf(const Rect& rect, const Event* event) override;
    void SetSelectionSelf() override;

private:
    bool inMarkerRect(Point point) const;

    bool m_NoHideMouse = false;
    double m_VerticalScale = 0;
    double m_HorizontalScale = 0;
    Rect m_MarkerRect{};
    Rect m_MovementBorder{};
    Rect m_MovementRect{};
    short m_MarkerWidth = 0;
    short m_MarkerHeight = 0;
    Point m_Position{};
    Point m_GrabOffset{};
    bool m_On = false;
    ZCBaseImageVector m_OnOffImages;
    Rect m_ClippingRect{};
    long m_Index = 0;
    Point m_MouseDownLocation{};
    ZCMarkerHome* m_Home = nullptr; // not owned
    short m_TextValueOffsetH = 0;
    short m_TextValueOffsetV = 0;
    Point m_ReleasePosition{};
};

} // namespace qrQuarviV12_6_0_140

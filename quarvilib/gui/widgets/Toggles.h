#pragma once
// Controls that turn a click into a parameter change: the text knob (a dragged value that can
// also step on a click), the on/off and multi-state toggle with its momentary mode and pushed
// image, the fixed-state toggle that switches off again, and the auto-trim button.
#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/gui/ios/ZCBaseImageVector.h"

namespace qrQuarviV12_6_0_140 {

class ZCMeterManager;

/** The point lies in the control's rectangle: left and top inclusive, right and bottom exclusive. */
bool IsPointInDrawableRect(const ZCGUIControl& control, ZCPoint2D<short> point);

/** "TextKnob": dragged vertically over 200 pixels; with "SupportMouseDown" a click steps the
    registrations to their next state (wrapping). */
class CButton_X : public ZCGUIControl {
public:
    explicit CButton_X(CStandardGUI_X* owner);
    ZCBaseControl* Clone() const override { return new CButton_X(*this); }
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    Rect GetMouseDragRect() const override { return Rect{0, 0, 200, 200}; }
    bool SupportsMouseDown() const { return fSupportMouseDown; }

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;

private:
    bool fSupportMouseDown = false;
};

/** "Toggle": each press steps the registrations ("MouseDown") to the next state; with
    "Momentary" press gives 1, dragging out 0 and back in 1, release 0. With "Momentary" or
    "TextTempTouch" the "Pushed" image shows while pressed inside, "Released" otherwise. */
class CToggle_X : public ZCGUIControl {
public:
    enum EPushedSlot : std::size_t { eReleased = 0, ePushed = 1 };

    explicit CToggle_X(CStandardGUI_X* owner);
    CToggle_X(const CToggle_X& other);
    ZCBaseControl* Clone() const override { return new CToggle_X(*this); }
    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    int UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override {
        return ReadFromXMLWithAlgSelf(element, algorithm);
    }
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    /** The press, then the next mouse-down reaching the control is ignored once. */
    Buffer* TouchDown(Event& event, ZURect<double>& valueRange, bool& track) override;
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;
    /** The image of the pushed state as a PNG record; nothing when disabled, not pushable or
        without that image. */
    void DrawPushedImage(qrGS::ZCGraphicStreamBinaryWriter& writer);
    ZCBaseImage* GetPushedImage();
    bool CanBePushed() const { return GetControlFlag(Momentary) || GetControlFlag(TextTempTouch); }
    bool IsPushed() const { return fPushed; }
    ZCBaseImageVector& PushedImages() { return fPushedImages; }

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) override;
    Buffer* MouseUpSelf(Event& event) override;
    /** Sets every registration that is not to be reset to the state ("MouseDown"). */
    Buffer* SetAll(double state, const bool* modifiers);
    /** Steps every registration that is not to be reset by +1 ("MouseDown"). */
    Buffer* StepAll(const Event& event);
    /** A change of the pushed state redraws the control: its image changes. */
    void SetPushed(bool pushed);

private:
    ZCBaseImageVector fPushedImages;
    bool fPushed = false;
};

/** "FixedStateToggleWithOff": a click selects the registration's fixed state; a click on the
    selected state switches the parameter to 0. */
class CFixedStateToggleWithOff : public CToggle_X {
public:
    using CToggle_X::CToggle_X;
    ZCBaseControl* Clone() const override { return new CFixedStateToggleWithOff(*this); }

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
};

/** "AutoTrim": a click runs one auto-trim step of the algorithm's meter manager and steps the
    registrations; the value window shows the trim amount with one decimal. */
class ZCAutoTrimButton : public CToggle_X {
public:
    explicit ZCAutoTrimButton(CStandardGUI_X* owner);
    ZCBaseControl* Clone() const override { return new ZCAutoTrimButton(*this); }
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;

private:
    ZCMeterManager* meterManager();
    ZCMeterManager* fMeterManager = nullptr; // not owned
};

} // namespace qrQuarviV12_6_0_140

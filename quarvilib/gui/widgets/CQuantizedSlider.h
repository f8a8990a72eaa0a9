#pragma once
// Slider variants: the slider of a stepped parameter whose thumb follows the pointer smoothly
// while the parameter moves in whole steps, and the slider that groups thumb controls.
#include "quarvilib/gui/widgets/CSlider_X.h"

namespace qrQuarviV12_6_0_140 {

/** "QuantizedSlider": while dragging, the thumb shows the continuous position and the lead
    parameter the step under it; after the release the thumb snaps to the step. A parameter of
    a single state sits at position 0. */
class CQuantizedSlider : public CSlider_X {
public:
    using CSlider_X::CSlider_X;
    ZCBaseControl* Clone() const override { return new CQuantizedSlider(*this); }
    Buffer* MouseDrag(Event& event, double dx, double dy, ZURect<double>& valueRange) override;
    double GetSliderPosition() override;
    /** The change of the lead state that brings it to the step under the position. */
    virtual double CalcMouseDelta() const;

    double GetSliderPositionFromMouse(const Event& event) const;
    static double GetSliderPositionFromState(double state, int32_t states);
    void SetGUIUpdate();
    double GetStoredSliderPosition() const { return fSliderPosition; }

protected:
    Buffer* MouseUpSelf(Event& event) override;

private:
    Buffer* DragAccordingToSliderPosition(Event& event, double dx, double dy, ZURect<double>& valueRange);
    int32_t leadStates() const;

    double fSliderPosition = 0;
    bool fFollow = true;
};

/** "MultiThumbSlider": the father of the thumb controls in its dependents list. */
class ZCMultiThumbSlider : public ZCGUIControl {
public:
    explicit ZCMultiThumbSlider(CStandardGUI_X* owner) : ZCGUIControl(owner) { SetDirection(eVertical); }
    ZCBaseControl* Clone() const override { return new ZCMultiThumbSlider(*this); }
    int FinishCreateSelf() override;
};

} // namespace qrQuarviV12_6_0_140

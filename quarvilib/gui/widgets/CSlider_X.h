#pragma once
// The linear fader: a thumb image travelling along one axis of the control, optionally over a
// level strip (the slit) drawn as a meter.
#include <cstdint>
#include <utility>

#include "quarvilib/controls/ZCGUIControl.h"

namespace qrQuarviV12_6_0_140 {

/** "Slider": vertical (1000 at the top) when the lead registration is registered for
    "MouseVertical" or "MouseDrawHorizontal", else horizontal (1000 at the right). The thumb
    follows the first registration's state; the draw gesture sets the state under the pointer.
    Assumes at least one registration; without one the thumb stays at the state-0 end. */
class CSlider_X : public ZCGUIControl {
public:
    explicit CSlider_X(CStandardGUI_X* owner);
    CSlider_X(const CSlider_X& other);
    ZCBaseControl* Clone() const override { return new CSlider_X(*this); }

    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    int UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    void Move(short x, short y) override;
    Rect GetMovementRect() const override { return fBackgroundRect; }
    Rect GetMouseDragRect() const override { return fThumbArea; }
    Point CalcRelativeClickPoint(Point point) const override;
    void UpdatePointerSelf(int64_t key) override;
    /** The grab offset becomes (0, 0): a draw gesture moved on to another control. */
    virtual void ResetHoldPoint() { fGrabOffset = {0, 0}; }
    int GetDrawInstructions(Writer& writer) override;
    int GetDrawInstructionsControlBackground(Writer& writer) override;
    std::pair<double, double> GetTouchDelta(Point a, Point b) const override;
    Rect GetSelectionBitmapRect() const override { return fThumbRect; }

    // What derived sliders override.
    /** Places the thumb rectangle around a centre along the axis; nothing while it is empty. */
    virtual void SetThumbRect(int centre);
    /** The position (0..1000) the thumb is to show: the first registration's state, clamped. */
    virtual double GetSliderPosition();
    /** The slit and the thumb from a position. */
    virtual void UpdateSliderGUI(unsigned long index, double& position);

    void CalcThumbSize();
    const Rect& GetThumbRect() const { return fThumbRect; }
    /** The state under the point, not clamped; the divisor is at least 1. */
    double ThumbPositionToState(Point grab, Point point) const;
    bool IsVertical() const;
    const Point& GetThumbCentre() const { return fThumbCentre; }
    const Point& GetGrabOffset() const { return fGrabOffset; }
    const Rect& GetThumbArea() const { return fThumbArea; }
    double GetSlitLevel() const { return fSlitLevel; }
    int32_t GetCurrentCentre() const { return fCurrentCentre; }
    int32_t GetTravel() const { return fTravel; }
    /** Pixel-to-state factors (vertical, horizontal). */
    std::pair<double, double> GetFactors() const { return {fVerticalFactor, fHorizontalFactor}; }

protected:
    bool IsPointInsideSelf(Point point, const Event* event) override;
    bool DoYouIntersectSelf(const Rect& rect, const Event* event) override;
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* MouseUpSelf(Event& event) override;
    Buffer* MouseDrawSelf(Event& event, ZURect<double>& valueRange, double x, double y) override;
    ZCParamRegistrationData* LeadRegistration();
    const ZCParamRegistrationData* LeadRegistration() const;

private:
    void ReadFromXMLSliderSlit(const XML::CXMLElement& element);
    void WriteToXMLSliderSlit(XML::CXMLElement& element);
    void followThumb();

    double fVerticalFactor = 0;
    double fHorizontalFactor = 0;
    int32_t fCentreAt0 = 0;
    int32_t fCentreAt1000 = 0;
    int32_t fTravel = 0;
    int32_t fCurrentCentre = 0;
    int16_t fThumbWidth = 0;
    int16_t fThumbHeight = 0;
    int16_t fHalfWidth = 0;
    int16_t fHalfHeight = 0;
    int16_t fRestWidth = 0;
    int16_t fRestHeight = 0;
    Point fGrabOffset{0, 0};
    Point fThumbCentre{0, 0};
    Rect fBackgroundRect{};
    Rect fThumbArea{};
    Rect fThumbRect{};
    Rect fTextWindowOffset{};
    ZCBaseImage fShadow;
    bool fSlitPresent = false;
    ZCBaseImageVector fSlitBackground;
    ZCBaseImageVector fSlitForeground;
    ZCBaseImageVector fSlitSelection;
    double fSlitLevel = 0;
    bool fResetFromRect = false;
};

} // namespace qrQuarviV12_6_0_140

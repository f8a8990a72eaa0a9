#pragma once
// Value displays laid over a background image: arcs ("Arc") draw a coloured band along a
// circle between one or two values, arc markers ("ArcMarker") a short radial line at a value;
// bars ("Bar") and bar markers ("BarMarker") give the straight geometry for hits, drags and
// the cursor. Markers with two registrations split the scale with their partner value.
#include <array>
#include <vector>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/controls/gs/ZCGSArrays.h"
#include "quarvilib/foundation/utils/ZCRGBAColor.h"
#include "quarvilib/gui/widgets/Toggles.h"

namespace qrQuarviV12_6_0_140 {

/** The six colour lists of an arc or bar; every list holds an entry after Complete. */
struct ZSValueColors {
    std::vector<ZCRGBAColor> band, swapped, highlight, swappedHighlight, mark, markHighlight;

    /** Defaults for empty base lists; highlight lists get the base entries they lack. */
    void Complete();
    const ZCRGBAColor& Band(bool hover, bool isSwapped, uint16_t index) const;
    const ZCRGBAColor& Mark(bool hover, uint16_t index) const;
    /** Appends the element's colour when its name (with the prefix "Arc" or "Bar") is a list. */
    bool Read(const XML::CXMLElement& element, const char* prefix);
};

/** Every registration offset by dy ("MouseVertical") and dx ("MouseHorizontal"), chained. */
ZCGUIControl::Buffer* DragRegistrations(ZCGUIControl& control, const ZCGUIControl::Event& event, double dx, double dy);

/** Geometry in the rectangle "GeneralRect1" (the drawable rectangle shrunk when that is empty),
    in a unit square of 16384 whose degree 0 lies below the centre, degrees clockwise. */
class CArcBase_X : public ZCGUIControl {
public:
    static constexpr int32_t kUnitExtent = 16384;
    struct Ring {
        Point centre, inner, outer;
    };

    explicit CArcBase_X(CStandardGUI_X* owner);
    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    void Move(short x, short y) override;
    void UpdatePointerSelf(int64_t key) override;
    virtual void SetCenter();
    Point GetCursorPosOnRelease() const override { return fCursorOnRelease; }
    /** The background image, the selection image, the value line, the parameter windows. */
    int GetDrawInstructions(Writer& writer) override;

    const Rect& GetArcRect() const { return fRect; }
    const Ring& GetRing(int degree) const { return fRing[std::size_t(degree)]; }
    uint16_t GetArcStartDeg() const { return fStartDeg; }
    uint16_t GetArcRange() const { return fRange; }
    float GetMarkAngle() const { return fMarkAngle; }
    Point GetCenter() const { return fCenter; }
    uint16_t GetColorIndex() const { return fColorIndex; }
    const ZSValueColors& GetColors() const { return fColors; }
    bool IsHovered() const { return fHover; }
    /** The point's angle around the centre in degrees, 0..360. */
    double AngleOf(Point point) const;
    /** A degree's centre-line point in view coordinates: truncated, or rounded. */
    Point ViewPoint(int degree, bool rounded) const;

protected:
    Buffer* MouseOverSelf(Event& event, bool entering, bool out) override;
    /** A double click, or Alt held inside the value rectangle: the cursor stays. */
    bool KeepsCursor(const Event& event);
    /** The arc's band or the marker's line, only while enabled. */
    virtual void DrawValueLine(Writer& writer) = 0;
    /** The geometry rectangle relative to the control. */
    ZURect<int> FrameRect() const;
    qrGS::SGSScale Scale() const { return {fHScale, -fVScale, 1.0f}; }

    ZSValueColors fColors;
    float fArcThickness = 5.0f;
    float fMarkThickness = 3.0f;
    float fMarkLength = 6.0f;
    float fMarkAngle = 0;
    Point fCursorOnRelease{0, 0};
    qrGS::ZCGSArrays fBand, fOuterEdge, fInnerEdge;

private:
    std::array<Ring, 361> fRing{};
    uint16_t fStartDeg = 5;
    uint16_t fEndDeg = 355;
    uint16_t fRange = 0;
    float fVScale = 0, fHScale = 0;
    Point fCenter{0, 0};
    bool fHover = false;
    uint16_t fColorIndex = 0;
    Rect fRect{};
};

class CArc_X : public CArcBase_X {
public:
    using CArcBase_X::CArcBase_X;
    ZCBaseControl* Clone() const override { return new CArc_X(*this); }
    void UpdatePointerSelf(int64_t key) override;
    Buffer* MouseDrag(Event& event, double dx, double dy, ZURect<double>& valueRange) override;
    Buffer* MouseWheel(Event& event, double dx, double dy, ZURect<double>& valueRange) override;
    void GetDrawInstructionsArcLine(Writer& writer);
    uint16_t GetArcStart() const { return fStart; }
    uint16_t GetArcLength() const { return fLength; }
    bool IsSwapped() const { return fSwapped; }

protected:
    bool IsPointInsideSelf(Point point, const Event* event) override;
    Buffer* MouseUpSelf(Event& event) override;
    void DrawValueLine(Writer& writer) override { GetDrawInstructionsArcLine(writer); }

private:
    uint16_t fStart = 0;
    uint16_t fLength = 361;
    bool fSwapped = false;
};

/** +1 when the first value is below the second, -1 above; equal values keep a set direction,
    else +1 when the first registration is registered to "User1". */
int MarkerDirection(const ZCGUIControl& control, int current);

class CArcMarker_X : public CArcBase_X {
public:
    using CArcBase_X::CArcBase_X;
    ZCBaseControl* Clone() const override { return new CArcMarker_X(*this); }
    int FinishCreateSelf() override;
    void UpdatePointerSelf(int64_t key) override;
    void GetDrawInstructionsMarkerLine(Writer& writer);
    double GetHalfGap() const { return fHalfGap; }
    double GetMarkerAngle() const { return fMarkerAngle; }
    double GetMarkerDirection() const { return fDirectionSign; }
    Point GetInnerEnd() const { return fInnerEnd; }
    Point GetOuterEnd() const { return fOuterEnd; }

protected:
    bool IsPointInsideSelf(Point point, const Event* event) override;
    Buffer* MouseUpSelf(Event& event) override;
    void DrawValueLine(Writer& writer) override { GetDrawInstructionsMarkerLine(writer); }

private:
    Point fInnerEnd{0, 0}, fOuterEnd{0, 0};
    double fInnerX = 0, fInnerY = 0, fOuterX = 0, fOuterY = 0;
    double fDirectionSign = 0;
    double fHalfGap = 0;
    double fMarkerAngle = 0;
};

class CBarBase_X : public ZCGUIControl {
public:
    explicit CBarBase_X(CStandardGUI_X* owner);
    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    void UpdatePointerSelf(int64_t key) override;
    Point GetCursorPosOnRelease() const override { return fCursorOnRelease; }
    const Rect& GetBarRect() const { return fRect; }
    int16_t GetBarMargin() const { return fMargin; }
    bool IsVertical() const { return GetDirection() == eVertical; }
    uint16_t GetColorIndex() const { return fColorIndex; }
    const ZSValueColors& GetColors() const { return fColors; }

protected:
    Buffer* MouseOverSelf(Event& event, bool entering, bool out) override;
    bool KeepsCursor(const Event& event);

    Point fCursorOnRelease{0, 0};

private:
    ZSValueColors fColors;
    float fMarkThickness = 3.0f;
    bool fHover = false;
    uint16_t fColorIndex = 0;
    int16_t fMargin = 5;
    Rect fRect{};
};

class CBar_X : public CBarBase_X {
public:
    using CBarBase_X::CBarBase_X;
    ZCBaseControl* Clone() const override { return new CBar_X(*this); }
    void UpdatePointerSelf(int64_t key) override;
    Buffer* MouseDrag(Event& event, double dx, double dy, ZURect<double>& valueRange) override;
    const Rect& GetBar() const { return fBar; }
    bool IsSwapped() const { return fSwapped; }

protected:
    bool IsPointInsideSelf(Point point, const Event* event) override;
    Buffer* MouseUpSelf(Event& event) override;

private:
    Rect fBar{};
    bool fSwapped = false;
};

class CBarMarker_X : public CBarBase_X {
public:
    using CBarBase_X::CBarBase_X;
    ZCBaseControl* Clone() const override { return new CBarMarker_X(*this); }
    void UpdatePointerSelf(int64_t key) override;
    Point GetLineStart() const { return fLine[0]; }
    Point GetLineEnd() const { return fLine[1]; }
    int16_t GetMarkerDirection() const { return fDirectionSign; }

protected:
    bool IsPointInsideSelf(Point point, const Event* event) override;
    Buffer* MouseUpSelf(Event& event) override;

private:
    Point fLine[2] = {{0, 0}, {0, 0}};
    int16_t fDirectionSign = 0;
};

/** A text knob whose drag offsets every registration on both axes. Nothing constructs it. */
class CButton_CTRL_X : public CButton_X {
public:
    using CButton_X::CButton_X;
    ZCBaseControl* Clone() const override { return new CButton_CTRL_X(*this); }
    Buffer* MouseDrag(Event& event, double dx, double dy, ZURect<double>& valueRange) override;
};

} // namespace qrQuarviV12_6_0_140

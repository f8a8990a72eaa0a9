#pragma once
// A level meter of filled rectangles in three colour zones.
#include <vector>

#include "quarvilib/controls/ZCGUIControl.h"

namespace qrQuarviV12_6_0_140 {

/** "PolygonVU": the filled part (from the bottom, or from the left when not vertical) takes each
    zone's colour, or one clip colour in clip mode; a click steps the parameter by one. Uses the
    first registration and the first two "ColorSwitchValues" (real-world values). */
class ZCPolygonMeter : public ZCGUIControl {
public:
    explicit ZCPolygonMeter(CStandardGUI_X* owner);
    ZCBaseControl* Clone() const override { return new ZCPolygonMeter(*this); }
    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    void UpdatePointerSelf(int64_t key) override;
    int GetDrawInstructions(Writer& writer) override;
    virtual void SetMeterClipMode(bool on) { fClipMode = on; }
    /** The state limited to 0..1000, times 0.001. */
    static double CalculateVUValueByParamValue(double state);

    double GetMeterValue() const { return fMeterValue; }
    const Rect& GetZone(std::size_t zone) const { return fZones[zone]; }

protected:
    /** A selection rectangle never selects it. */
    bool DoYouIntersectSelf(const Rect&, const Event*) override { return false; }
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    /** Dragging changes nothing. */
    Buffer* MouseDragSelf(Event&, ZURect<double>&, double, double) override { return nullptr; }

private:
    double fMeterValue = 0;
    bool fBackgroundOn = false;
    bool fClipMode = false;
    Rect fZones[3]{};
    Rect fMeterRect{};
    ZCRGBAColor fZoneColors[3]{{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
    ZCRGBAColor fClipColor{0, 0, 0, 255};
    ZCRGBAColor fBackgroundColor{0, 0, 0, 255};
    std::vector<double> fSwitchValues;
};

} // namespace qrQuarviV12_6_0_140

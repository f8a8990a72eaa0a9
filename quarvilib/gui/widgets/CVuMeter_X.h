#pragma once
// Level meters: the single-image meter whose fill is revealed by one level (its drawing routine
// also draws a slider's slit), and the meter of coloured sections with movable boundaries, a
// marker image and a value text that turns to a clip colour in the top section.
#include <cstdint>
#include <vector>

#include "quarvilib/controls/ZCGUIControl.h"

namespace qrQuarviV12_6_0_140 {

/** Makes image `index` of the vector current when it differs from the current one and exists. */
void UpdateImageIndex(unsigned int index, ZCBaseImageVector& images);

/** "VU": the "ForeGround" fill over the "BackGround" image, from the bottom (vertical) or from
    the left; a click steps the registrations (for example to clear a clip indicator). */
class CVuMeter_X : public ZCGUIControl {
public:
    explicit CVuMeter_X(CStandardGUI_X* owner);
    ZCBaseControl* Clone() const override { return new CVuMeter_X(*this); }
    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    void UpdatePointerSelf(int64_t key) override;
    int GetDrawInstructions(Writer& writer) override;

    /** The background, then the fill clipped to the level (or, disabled, image 4 of `states`). */
    static void GetDrawVUMeterInstructions(Writer& writer, const Rect& rect, ZCBaseImageVector& background,
                                           ZCBaseImageVector& fill, ZCBaseImageVector& states, int32_t direction,
                                           double level, bool disabled);
    /** state / 1000, 0 for a negative state. */
    static double CalculateVUValueByParamValue(double state);
    double GetLevel() const { return fLevel; }
    bool IsUsedAsFillControl() const { return fUsedAsFillControl; }

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;

private:
    double fLevel = 0;
    bool fUsedAsFillControl = false;
};

/** "MultipartVU": registration 0 is the level; a later "User1" one picks the image set, a "User2"
    one places the marker, every other later one i moves boundary i. The background vector holds
    blocks of (boundary count) images: the empty meter, then one picture per section. */
class CMultipartVuMeter : public ZCGUIControl {
public:
    explicit CMultipartVuMeter(CStandardGUI_X* owner);
    ZCBaseControl* Clone() const override { return new CMultipartVuMeter(*this); }
    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    void UpdatePointerSelf(int64_t key) override;
    int GetDrawInstructions(Writer& writer) override;
    /** Section k (1 .. count - 1) clipped to the part below the level. */
    virtual void GetDrawInstructionsColorSegment(Writer& writer, unsigned short section, double level);

    const std::vector<double>& GetBoundaries() const { return fBoundaries; }
    double GetLevel() const { return fLevel; }
    uint16_t GetImageSet() const { return fImageSet; }
    uint16_t GetBoundaryCount() const { return fBoundaryCount; }
    int16_t GetMarkerPosition() const { return fMarkerPosition; }

protected:
    /** A selection rectangle never selects it. */
    bool DoYouIntersectSelf(const Rect&, const Event*) override { return false; }
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    /** Dragging changes nothing. */
    Buffer* MouseDragSelf(Event&, ZURect<double>&, double, double) override { return nullptr; }

private:
    std::vector<double> fBoundaries;
    double fLevel = 0;
    uint16_t fImageSet = 0;
    uint16_t fBoundaryCount = 1;
    ZCBaseImage fMarker;
    int16_t fMarkerPosition = 0;
    ZCRGBAColor fNormalTextColor{0, 0, 0, 255};
    ZCRGBAColor fClipTextColor{0, 0, 0, 255};
    bool fResetOnlyOnValueWin = false;
    int16_t fWrittenMarkerResID = ZCBaseImage::kNoResID;
};

} // namespace qrQuarviV12_6_0_140

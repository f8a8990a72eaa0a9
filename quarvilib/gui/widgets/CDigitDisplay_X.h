#pragma once
// "DigitDisplay": the lead parameter's value text drawn as a row of character images, like an
// LED readout: sign, leading zeros or blanks, an optional status digit that picks the colour.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "quarvilib/controls/ZCGUIControl.h"

namespace qrQuarviV12_6_0_140 {

/** The formatting switches of a digit display. */
struct ZSDigitFormat {
    bool statusDigit = false;
    bool maximumDigits = false;
    bool showSign = false;
    int32_t maxDisplayDigits = 1;
};

/** The characters drawn for a value text (cut to 31 characters) and the colour number its
    status digit picks (0 without one). */
std::string FormatDigitText(const char* valueText, const ZSDigitFormat& format, int& colour);

/** Owns its images; never shows a hover state. */
class CDigitDisplay_X : public ZCGUIControl {
public:
    enum EAlignment : int16_t { eLeft = 0, eCenter = 1, eRight = 2 };
    using ColourImages = std::map<uint16_t, std::unique_ptr<ZCBaseImage>>;
    using DigitImages = std::map<char, ColourImages>;

    explicit CDigitDisplay_X(CStandardGUI_X* owner);
    CDigitDisplay_X(const CDigitDisplay_X& other);
    ZCBaseControl* Clone() const override { return new CDigitDisplay_X(*this); }
    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    bool GetValueWinText(ZCFixedStringBase& text) const override;
    bool CanEnterText() const override;
    /** The base drawing, the digits, and a white veil when disabled. A character without an
        image in the colour is left out; x moves on by the first character's width. */
    int GetDrawInstructions(Writer& writer) override;

    void ClearMouseHover() override {}
    void SetMouseHover() override {}
    void SetKeyOnHover() override {}
    void SetMouseDownOnHover() override {}
    void SetMouseUpOnHover() override {}

    const ZSDigitFormat& GetFormat() const { return fFormat; }
    int16_t GetAlignment() const { return fAlignment; }
    const Rect& GetDigitDrawArea() const { return fDrawArea; }
    const Rect& GetRelativeDrawArea() const { return fRelativeArea; }
    const DigitImages& GetDigitImages() const { return fImages; }

private:
    void readDigitList(const XML::CXMLElement& list);
    ZCBaseImage* image(char character, uint16_t colour) const;

    ZSDigitFormat fFormat;
    int16_t fAlignment = eCenter;
    Rect fDrawArea{};
    DigitImages fImages;
    Rect fRelativeArea{};
};

} // namespace qrQuarviV12_6_0_140

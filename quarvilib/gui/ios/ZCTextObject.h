#pragma once

#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZCRGBAColor.h"
#include "quarvilib/foundation/utils/ZURect.h"
#include "quarvilib/gui/events/CXMLable.h"
#include "quarvilib/gui/ios/ZCFontDescription.h"

namespace qrQuarviV12_6_0_140 {

namespace qrGS {
class ZCStGSFrameStructWriter;
}

namespace PluginViewManager {

enum ETruncationTextMode { eDontTruncText = 0, eTruncTextToMiddle = 1, eTruncTextToEnd = 2, eTruncShortenText = 3 };

inline constexpr std::uint32_t kAlignLeft = MakeFourCC("hlft");
inline constexpr std::uint32_t kAlignHCenter = MakeFourCC("hctr");
inline constexpr std::uint32_t kAlignRight = MakeFourCC("hrit");
inline constexpr std::uint32_t kAlignTop = MakeFourCC("vtop");
inline constexpr std::uint32_t kAlignVCenter = MakeFourCC("vctr");
inline constexpr std::uint32_t kAlignBottom = MakeFourCC("vbtm");

extern const ZCFixedString<31> kDefaultIOSFont;
inline constexpr ZCRGBAColor kDefaultIOSColor{0, 0, 0, 255};

/** One piece of text a control draws: font, alignment, position, the text and its measured
    size. Text is Mac Roman. */
class ZCTextObject : public CXMLable {
public:
    using Text = ZCFixedString<255>;

    /** "Helvetica" 9, centred both ways, at (0, 0), empty. */
    ZCTextObject();
    ZCTextObject(const ZCTextObject&) = default;
    ZCTextObject& operator=(const ZCTextObject&) = default;

    /** Fonts, positions and texts equal (alignment and hidden are not compared). */
    bool operator==(const ZCTextObject& other) const;

    /** The platform filter ("OS" = "iOS"), the font, then "Hidden", "Color" and "Alignment". */
    int ReadFromXML(const XML::CXMLElement* element) override;
    /** "Color", "Alignment", then the font's elements. */
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;

    /** (height << 16) | width of the text (the own text for null), measured now. */
    virtual std::uint32_t CalculateTextBox(const char* text) const;
    virtual bool IsFontSupported(const char* /*name*/) const { return true; }
    virtual void SetBold(bool on) { fFont.SetStyle(ZCFontDescription::kBold, on); }
    virtual void SetItalic(bool on) { fFont.SetStyle(ZCFontDescription::kItalic, on); }
    virtual void SetAntialias(bool on) { fFont.SetStyle(ZCFontDescription::kAntialias, on); }
    virtual void SetUnderlined(bool on) { fFont.SetStyle(ZCFontDescription::kUnderline, on); }
    /** Copies a changed text (cut at 255) and measures it; an unchanged one does nothing. */
    virtual void SetText(const char* text);
    virtual void SetTextColor(const ZCRGBAColor& color) { fFont.fColor = color; }
    virtual void SetTextSize(std::uint16_t size) { fFont.fSize = size; }
    virtual void SetFontDescription(const ZCFontDescription& font) { fFont = font; }

    /** Measured now for a text; the stored box for null. */
    std::uint32_t GetTextBox(const char* text) const { return text ? CalculateTextBox(text) : PackedBox(); }
    std::uint16_t GetTextWidth(const char* text) const { return std::uint16_t(GetTextBox(text) & 0xFFFF); }
    std::uint16_t GetTextHeight(const char* text) const { return std::uint16_t(GetTextBox(text) >> 16); }
    static const ZCFixedString<31>& GetDefaultFont() { return kDefaultIOSFont; }

    /** Shortens `text` to `maxWidth` pixels by `mode` around `insert` into `out` (given empty);
        answers the last width measured. A maxWidth of 0 keeps the text. */
    std::uint16_t TruncateStringToPixelsSize(const char* text, const char* insert, std::uint16_t maxWidth,
                                             ETruncationTextMode mode, ZCFixedStringBase& out) const;

    /** A font record, then the text record, inside a frame when the position is not (0, 0);
        nothing for a hidden object or an empty text. */
    template <typename Writer, typename FrameScope = qrGS::ZCStGSFrameStructWriter>
    int GetDrawInstructions(Writer& writer) const {
        if (fHidden || fText.empty()) return 0;
        writer.Font(fFont.fName.c_str(), fFont.fSize, fFont.fColor, int(fFont.fStyle));
        if (fPosition == ZCPoint2D<short>{}) {
            writer.DrawTheText(fText.c_str(), GetDrawKey(), fHAlign, fVAlign);
        } else {
            FrameScope frame(writer, GetFrameRect(), 0);
            writer.DrawTheText(fText.c_str(), GetDrawKey(), fHAlign, fVAlign);
        }
        return 0;
    }
    /** Top y, left x, and the text box beyond them (16-bit sums). */
    ZURect<int> GetFrameRect() const;
    long long GetDrawKey() const { return static_cast<long long>(reinterpret_cast<std::uintptr_t>(this)); }

    const Text& GetText() const { return fText; }
    void SetHidden(bool hidden) { fHidden = hidden; }
    bool IsHidden() const { return fHidden; }

    ZCFontDescription fFont;
    std::uint32_t fHAlign = kAlignHCenter;
    std::uint32_t fVAlign = kAlignVCenter;
    ZCPoint2D<short> fPosition;

private:
    std::uint32_t PackedBox() const { return (std::uint32_t(fBoxHeight) << 16) | fBoxWidth; }

    Text fText;
    std::uint16_t fBoxWidth = 0;
    std::uint16_t fBoxHeight = 0;
    bool fHidden = false;
};

} // namespace PluginViewManager
} // namespace qrQuarviV12_6_0_140

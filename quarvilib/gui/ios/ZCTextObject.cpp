#include "quarvilib/gui/ios/ZCTextObject.h"

#include <cstring>
#include <string>

#include "quarvilib/foundation/strings/NameShortening.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLElementFilters.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/ios/TextMeasurement.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

const ZCFixedString<31> kDefaultIOSFont("Helvetica");

namespace {

constexpr std::uint16_t kDefaultFontSize = 9;

struct AlignmentName {
    std::uint32_t code;
    const char* text;
};
constexpr AlignmentName kVerticalNames[] = {{kAlignTop, "Top"}, {kAlignVCenter, "Center"}, {kAlignBottom, "Bottom"}};
constexpr AlignmentName kHorizontalNames[] = {{kAlignLeft, "Left"}, {kAlignHCenter, "Center"}, {kAlignRight, "Right"}};

template <std::size_t N> void ReadAlignment(const XML::CXMLElement& element, const char* attribute,
                                            const AlignmentName (&names)[N], std::uint32_t& code) {
    ZCFixedString<31> text;
    if (!element.GetAttrib(attribute, text)) return;
    for (const AlignmentName& name : names)
        if (text == name.text) code = name.code;
}

template <std::size_t N> void WriteAlignment(XML::CXMLElement& element, const char* attribute,
                                             const AlignmentName (&names)[N], std::uint32_t code) {
    for (const AlignmentName& name : names)
        if (code == name.code) element.SetAttrib(attribute, name.text);
}

/** The working string of the truncation: measured by the object's font. */
struct Candidate {
    std::string text;
    std::uint16_t width = 0;
};

} // namespace

ZCTextObject::ZCTextObject() : fFont(kDefaultIOSFont.c_str(), kDefaultFontSize) {}

bool ZCTextObject::operator==(const ZCTextObject& other) const {
    return fFont == other.fFont && fPosition == other.fPosition && fText == other.fText;
}

std::uint32_t ZCTextObject::CalculateTextBox(const char* text) const {
    const Text measured(text ? text : fText.c_str());
    const ZCSize2D<std::uint16_t> size = MeasureMacRomanText(fFont, measured.c_str());
    return (std::uint32_t(size.height) << 16) | size.width;
}

void ZCTextObject::SetText(const char* text) {
    const Text changed(text ? text : "");
    if (changed == fText) return;
    fText = changed;
    const std::uint32_t box = CalculateTextBox(nullptr);
    fBoxWidth = std::uint16_t(box & 0xFFFF);
    fBoxHeight = std::uint16_t(box >> 16);
}

std::uint16_t ZCTextObject::TruncateStringToPixelsSize(const char* text, const char* insert, std::uint16_t maxWidth,
                                                       ETruncationTextMode mode, ZCFixedStringBase& out) const {
    const ZCFixedString<1023> working(text ? text : "");
    auto measure = [this](const std::string& s) { return GetTextWidth(s.c_str()); };
    Candidate candidate{working.c_str(), 0};
    candidate.width = measure(candidate.text);
    if (maxWidth == 0 || candidate.width <= maxWidth || mode == eDontTruncText) {
        out = candidate.text.c_str();
        return candidate.width;
    }
    const std::string insertText = insert ? insert : "";
    const std::uint16_t insertWidth = insert ? measure(insertText) : fBoxWidth;
    switch (mode) {
    case eTruncTextToMiddle: {
        const std::size_t half = candidate.text.size() / 2;
        std::string left = candidate.text.substr(0, half);
        std::string right = candidate.text.substr(std::min(half + 1, candidate.text.size()));
        candidate.text = left + insertText + right;
        candidate.width = measure(candidate.text);
        while (candidate.width > maxWidth && !(left.empty() && right.empty())) {
            if (left.size() > right.size())
                left.pop_back();
            else
                right.erase(0, 1);
            candidate.text = left + insertText + right;
            candidate.width = measure(candidate.text);
        }
        break;
    }
    case eTruncTextToEnd:
        while (candidate.width + insertWidth > maxWidth && !candidate.text.empty()) {
            candidate.text.pop_back();
            candidate.width = measure(candidate.text);
        }
        candidate.text += insertText;
        candidate.width = measure(candidate.text);
        break;
    case eTruncShortenText:
        while (candidate.width > maxWidth && !candidate.text.empty()) {
            FormatShortName(candidate.text.size() - 1, candidate.text);
            candidate.width = measure(candidate.text);
        }
        break;
    default:
        break;
    }
    out = candidate.text.c_str();
    return candidate.width;
}

ZURect<int> ZCTextObject::GetFrameRect() const {
    const short top = fPosition.v;
    const short left = fPosition.h;
    return {top, left, short(top + fBoxHeight), short(left + fBoxWidth)};
}

int ZCTextObject::ReadFromXML(const XML::CXMLElement* element) {
    if (!element) return 0;
    XML::CXMLElement filtered(*element);
    XML::FilterTree(&filtered, XML::FMatchElementAttribNameAndValueOrNone("OS", "iOS"));
    fFont.XML::ZCXMLable::ReadFromXML(&filtered);
    if (!IsFontSupported(fFont.fName.c_str())) fFont.fName = kDefaultIOSFont;
    for (const XML::CXMLElement* child : filtered.GetSubElements()) {
        const auto& name = child->GetName();
        if (name == "Hidden") {
            fHidden = true;
        } else if (name == "Color") {
            fFont.fColor = kDefaultIOSColor;
            XML::ReadFromXML_ZCRGBAColor(child, fFont.fColor);
        } else if (name == "Alignment") {
            ReadAlignment(*child, "Vertical", kVerticalNames, fVAlign);
            ReadAlignment(*child, "Horizontal", kHorizontalNames, fHAlign);
        }
    }
    return 0;
}

XML::CXMLElement* ZCTextObject::WriteToXML(XML::CXMLElement* element) const {
    if (!element) return element;
    auto* color = new XML::CXMLElement("Color", "");
    XML::WriteToXML_ZCRGBAColor(fFont.fColor, color);
    element->push_back(color);
    auto* alignment = new XML::CXMLElement("Alignment", "");
    WriteAlignment(*alignment, "Vertical", kVerticalNames, fVAlign);
    WriteAlignment(*alignment, "Horizontal", kHorizontalNames, fHAlign);
    element->push_back(alignment);
    fFont.XML::ZCXMLable::WriteToXML(element);
    return element;
}

} // namespace qrQuarviV12_6_0_140::PluginViewManager

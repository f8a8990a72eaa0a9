/*
 * Holds a control's text, cuts it to the rectangle's width and converts the settings from and to
 * XML. SetText remembers the text as given and passes only the cut version to fText, which draws
 * it. ReadFromXML supplies the rectangle and truncation mode that SetText cuts with, so both
 * should be in place before the first text is set.
 */
#include "quarvilib/gui/events/ZCStaticText.h"

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr const char* kEllipsis = "...";

struct TruncRuleName {
    const char* text;
    PluginViewManager::ETruncationTextMode mode;
};
constexpr TruncRuleName kTruncRules[] = {{"TruncShortenText", PluginViewManager::eTruncShortenText},
                                         {"TruncTextToMiddle", PluginViewManager::eTruncTextToMiddle},
                                         {"TruncTextToEnd", PluginViewManager::eTruncTextToEnd},
                                         {"DontTruncText", PluginViewManager::eDontTruncText}};

} // namespace

ZCStaticText::ZCStaticText(ZTResContainerType*& container) : CDrawable(container), fEraseBitmap(container) {}

// The text window is left out, so GetTextWinRect on the copy answers the drawable rectangle until
// SetTextWinRect is called.
ZCStaticText::ZCStaticText(const ZCStaticText& other)
    : CDrawable(other), fText(other.fText), fTruncMode(other.fTruncMode), fEraseBitmap(other.fEraseBitmap),
      fShowOnHover(other.fShowOnHover), fDontShowOnHover(other.fDontShowOnHover), fGivenText(other.fGivenText) {}

void ZCStaticText::SetText(const char* text) {
    // A null text counts as an empty one.
    const PluginViewManager::ZCTextObject::Text given(text ? text : "");
    // Compares the uncut texts, so a changed rectangle or mode takes effect only with the next
    // different text.
    if (given == fGivenText) return;
    fGivenText = given;
    ZCFixedString<127> cut;
    const ZURect<short>& rect = GetDrawableRect();
    fText.TruncateStringToPixelsSize(given.c_str(), kEllipsis, std::uint16_t(rect.right - rect.left), fTruncMode, cut);
    fText.SetText(cut.c_str());
}

const ZURect<short>& ZCStaticText::GetTextWinRect() const {
    return fTextWinRect.IsEmpty() ? GetDrawableRect() : fTextWinRect;
}

int ZCStaticText::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    // The explicit template argument selects the template; without it, overload resolution would
    // prefer this non-template function and the call would recurse endlessly.
    return GetDrawInstructions<qrGS::ZCGraphicStreamBinaryWriter>(writer);
}

int ZCStaticText::ReadFromXML(const XML::CXMLElement* element) {
    if (!element) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        if (name == "Font") {
            fText.ReadFromXML(child);
        } else if (name == "PositionRect") {
            ZURect<short> rect = GetDrawableRect();
            XML::ReadFromXML_ZURect(child, rect);
            SetDrawableRect(rect);
        } else if (name == "ShowOnHover") {
            // The element's presence alone sets the flag; nothing here resets it, so a second read
            // adds to what the first one set.
            fShowOnHover = true;
        } else if (name == "DontShowOnHover") {
            fDontShowOnHover = true;
        } else if (name == "Image" && child->GetAttribString("Type") == "EraseBitmap") {
            fEraseBitmap.ReadFromXML(child);
        } else if (name == "TextWinRect") {
            XML::ReadFromXML_ZURect(child, fTextWinRect);
        } else if (name == "TextTruncRule") {
            // An unknown rule name matches no entry and leaves the mode as it was.
            for (const TruncRuleName& rule : kTruncRules)
                if (child->GetText() == rule.text) fTruncMode = rule.mode;
        } else if (name == "Hidden") {
            fText.SetHidden(true);
        }
    }
    return 0;
}

XML::CXMLElement* ZCStaticText::WriteToXML(XML::CXMLElement* element) const {
    if (!element) return element;
    auto* font = new XML::CXMLElement("Font", "");
    fText.WriteToXML(font);
    // The element is made before it is known whether the text object has anything to write. An
    // empty one is deleted here, and otherwise it is attached to the parent element.
    if (font->GetSubElements().empty())
        delete font;
    else
        element->push_back(font);
    if (!GetDrawableRect().IsAllZero())
        element->push_back(XML::WriteToXML_ZURect(GetDrawableRect(), new XML::CXMLElement("PositionRect", "")));
    // With both flags set only ShowOnHover is written.
    if (fShowOnHover)
        element->push_back(new XML::CXMLElement("ShowOnHover", ""));
    else if (fDontShowOnHover)
        element->push_back(new XML::CXMLElement("DontShowOnHover", ""));
    if (HasEraseBitmap()) {
        auto* image = new XML::CXMLElement("Image", "");
        image->SetAttrib("Type", "EraseBitmap");
        element->push_back(fEraseBitmap.WriteToXML(image));
    }
    return element;
}

} // namespace qrQuarviV12_6_0_140

/*
 * Draws the lead parameter's value as a row of character pictures. Reading the XML fills the
 * format, the alignment, the draw area and the pictures, which are held by character and then by
 * colour. FinishCreateSelf must run before the first draw, because it turns the draw area into one
 * relative to the control. Each draw then asks the algorithm for the text again, lets
 * FormatDigitText shape it and places the pictures by their widths.
 */
#include "quarvilib/gui/widgets/CDigitDisplay_X.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/widgets/GUIContainer.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// Indexed by EAlignment both when reading and when writing, so the order must stay the same as in
// the enum.
constexpr const char* kAlignments[] = {"Left", "Center", "Right"};
// The same length as the buffer GetDrawInstructions fetches the value into.
constexpr std::size_t kMaxText = 31;

} // namespace

// The steps depend on their order: sign and zeros, then the status digit, then blanks, then the
// cut. With showSign, maximumDigits and a limit of 4, "-5" becomes "-005". With statusDigit,
// maximumDigits and a limit of 3, "203" gives colour 2 and the text " 03".
std::string FormatDigitText(const char* valueText, const ZSDigitFormat& format, int& colour) {
    std::string text(valueText != nullptr ? valueText : "");
    if (text.size() > kMaxText) text.resize(kMaxText);
    // A negative limit becomes 0 and so gives an empty text; cast directly, it would become a huge
    // size.
    const std::size_t maxDigits = std::size_t(std::max(0, format.maxDisplayDigits));
    if (format.showSign && !text.empty()) {
        std::string sign = "+";
        // The minus is taken off so that zeros can go between it and the digits. Just the first
        // character is tested for zero, so "0.5" gets a blank as its sign, as "0" does.
        if (text[0] == '-')
            sign = "-", text.erase(0, 1);
        else if (text[0] == '0')
            sign = " ";
        std::string zeros;
        if (format.maximumDigits)
            while (sign.size() + zeros.size() + text.size() < maxDigits) zeros += '0';
        text = sign + zeros + text;
    }
    colour = 0;
    if (format.statusDigit && !text.empty()) {
        colour = text[0] - '0';
        text.erase(0, 1);
    }
    if (format.maximumDigits && text.size() < maxDigits) text.insert(0, maxDigits - text.size(), ' ');
    // The cut drops characters from the end: "1234" with a limit of 3 becomes "123".
    if (text.size() > maxDigits) text.resize(maxDigits);
    return text;
}

CDigitDisplay_X::CDigitDisplay_X(CStandardGUI_X* owner) : ZCGUIControl(owner) { SetDirection(eVertical); }

// The pictures are held by unique_ptr and can't be shared, so each one is cloned and the copy owns
// its own set.
CDigitDisplay_X::CDigitDisplay_X(const CDigitDisplay_X& other)
    : ZCGUIControl(other), fFormat(other.fFormat), fAlignment(other.fAlignment), fDrawArea(other.fDrawArea),
      fRelativeArea(other.fRelativeArea) {
    for (const auto& [character, colours] : other.fImages)
        for (const auto& [colour, picture] : colours) fImages[character][colour].reset(picture->Clone());
}

int CDigitDisplay_X::FinishCreateSelf() {
    const Rect& drawable = GetDrawableRect();
    // With no area given, the digits use the whole control. fDrawArea is filled in too, so a later
    // write can put out a DigitDrawArea that was not in the XML read.
    if (fDrawArea.IsEmpty()) {
        fDrawArea = drawable;
        fRelativeArea = {0, 0, short(drawable.bottom - drawable.top), short(drawable.right - drawable.left)};
    } else {
        // Drawing uses coordinates that start at the control's own corner. For a control at top
        // 100, left 50, an area at top 110, left 70 becomes top 10, left 20.
        fRelativeArea = {short(fDrawArea.top - drawable.top), short(fDrawArea.left - drawable.left),
                         short(fDrawArea.bottom - drawable.top), short(fDrawArea.right - drawable.left)};
    }
    return 0;
}

void CDigitDisplay_X::readDigitList(const XML::CXMLElement& list) {
    for (const XML::CXMLElement* child : list.GetSubElements()) {
        if (child->GetName() != "Image") {
            ReadFromXMLCustom(&list);
            continue;
        }
        const ZCFixedString<63> type = child->GetAttribString("Type");
        // An image without a type has no character to be filed under and is skipped.
        if (!child->AttribExists("Type") || type.empty()) continue;
        short colour = 0;
        child->GetAttrib("Color", colour);
        auto picture = std::make_unique<ZCBaseImage>(GUIContainerOf(GetOwnerGUI()));
        picture->ReadFromXML(child);
        // Only the first character of the type counts. A later image for the same character and
        // colour replaces the earlier one, which is freed.
        fImages[type.c_str()[0]][uint16_t(colour)] = std::move(picture);
    }
}

int CDigitDisplay_X::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        // The three switches go by the presence of their element; its text is not looked at, and
        // nothing here turns one off again. A MaximumDisplayDigits text that is not a number reads
        // as 0, which leaves no digits to draw.
        if (name == "UseFirstDigitAsStatusIndication")
            fFormat.statusDigit = true;
        else if (name == "AlwaysDisplayMaximumDigits")
            fFormat.maximumDigits = true;
        else if (name == "AlwaysShowSign")
            fFormat.showSign = true;
        else if (name == "MaximumDisplayDigits")
            fFormat.maxDisplayDigits = int32_t(std::strtol(child->GetText().c_str(), nullptr, 10));
        else if (name == "DigitsAlignment") {
            // A text that matches none of the names leaves the alignment as it was.
            for (int16_t alignment = eLeft; alignment <= eRight; ++alignment)
                if (child->GetText() == kAlignments[alignment]) fAlignment = alignment;
        } else if (name == "DigitDrawArea")
            XML::ReadFromXML_ZURect(child, fDrawArea);
        else if (name == "DigitList")
            readDigitList(*child);
        else
            ReadFromXMLCustom(child);
    }
    return 0;
}

XML::CXMLElement* CDigitDisplay_X::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return element;
    if (!fImages.empty()) {
        // The pictures are held by character first, but the list is written by colour first: all
        // characters of colour 0, then those of colour 1. This map only borrows the pictures.
        std::map<uint16_t, std::map<char, ZCBaseImage*>> byColour;
        for (const auto& [character, colours] : fImages)
            for (const auto& [colour, picture] : colours) byColour[colour][character] = picture.get();
        auto* list = new XML::CXMLElement("DigitList", "");
        for (const auto& [colour, characters] : byColour)
            for (const auto& [character, picture] : characters) {
                auto* entry = new XML::CXMLElement("Image", "");
                entry->SetAttrib("Color", int(colour));
                picture->WriteToXML(entry);
                entry->SetAttrib("Type", std::string(1, character).c_str());
                list->push_back(entry);
            }
        element->push_back(list);
    }
    const std::pair<const char*, bool> flags[] = {{"UseFirstDigitAsStatusIndication", fFormat.statusDigit},
                                                  {"AlwaysDisplayMaximumDigits", fFormat.maximumDigits},
                                                  {"AlwaysShowSign", fFormat.showSign}};
    // A switch that is off is left out, which matches the reader's test for presence.
    for (const auto& [name, on] : flags)
        if (on) element->push_back(new XML::CXMLElement(name, ""));
    element->push_back(new XML::CXMLElement("MaximumDisplayDigits", int(fFormat.maxDisplayDigits), std::dec));
    if (fDrawArea.top > 0 || fDrawArea.left > 0 || fDrawArea.bottom > 0 || fDrawArea.right > 0)
        element->push_back(XML::WriteToXML_ZURect(fDrawArea, new XML::CXMLElement("DigitDrawArea", "")));
    // The clamp keeps the index inside the table.
    element->push_back(new XML::CXMLElement("DigitsAlignment", kAlignments[std::clamp<int16_t>(fAlignment, eLeft, eRight)]));
    return element;
}

// The test for an empty list must come before front(), which needs at least one element.
bool CDigitDisplay_X::CanEnterText() const {
    return GetControlFlag(ReciveTextEntery) && !GetRegistrations().empty() &&
           GetRegistrations().front().GetValueWin() != nullptr;
}

// Takes the first registration, while drawing uses the lead one. On false the text is left
// untouched.
bool CDigitDisplay_X::GetValueWinText(ZCFixedStringBase& text) const {
    if (!CanEnterText() || GetAlgorithm() == nullptr) return false;
    GetAlgorithm()->GetParamValueString(GetRegistrations().front().GetParamIndex(), text);
    return true;
}

// Null means no picture for this character in this colour. The map keeps ownership of what is
// returned.
ZCBaseImage* CDigitDisplay_X::image(char character, uint16_t colour) const {
    const auto found = fImages.find(character);
    if (found == fImages.end()) return nullptr;
    const auto picture = found->second.find(colour);
    return picture != found->second.end() ? picture->second.get() : nullptr;
}

int CDigitDisplay_X::GetDrawInstructions(Writer& writer) {
    const int result = ZCGUIControl::GetDrawInstructions(writer);
    const auto& registrations = GetRegistrations();
    // A lead index below zero or past the end gives no algorithm; the base drawing and the veil
    // still happen.
    const int32_t lead = GetLeadRegistrationIndex();
    cALGORITHM* algorithm = lead >= 0 && std::size_t(lead) < registrations.size()
                                ? registrations[std::size_t(lead)].GetAlgorithm()
                                : nullptr;
    if (algorithm != nullptr) {
        ZCFixedString<31> value;
        algorithm->GetParamValueString(registrations[std::size_t(lead)].GetParamIndex(), value);
        int colour = 0;
        const std::string text = FormatDigitText(value.c_str(), fFormat, colour);
        const auto first = text.empty() ? fImages.end() : fImages.find(text[0]);
        // An empty text, a first character without pictures or a colour outside the range leaves
        // out the whole row. Passing this test also means the first character has at least one
        // picture, which begin() below relies on.
        if (first != fImages.end() && colour >= 0 && std::size_t(colour) < first->second.size()) {
            // The width for characters without a picture: that of the first character in this
            // colour, or else of its lowest-numbered colour.
            const int16_t cell = image(text[0], uint16_t(colour)) != nullptr
                                     ? image(text[0], uint16_t(colour))->GetDefaultWidth()
                                     : first->second.begin()->second->GetDefaultWidth();
            std::vector<std::pair<ZCBaseImage*, int16_t>> row;
            int total = 0;
            // The widths are added up before anything is drawn, because centre and right alignment
            // need the total.
            for (char character : text) {
                ZCBaseImage* picture = image(character, uint16_t(colour));
                row.emplace_back(picture, picture != nullptr ? picture->GetDefaultWidth() : cell);
                total += row.back().second;
            }
            // With an area from 10 to 110 and a row 60 wide, x starts at 10 for left, 30 for
            // centre and 50 for right. A centred row wider than the area sticks out on both sides.
            int x = fRelativeArea.left;
            if (fAlignment == eCenter) x += (fRelativeArea.right - fRelativeArea.left - total) / 2;
            if (fAlignment == eRight) x = fRelativeArea.right - total;
            for (const auto& [picture, width] : row) {
                if (picture != nullptr)
                    writer.DrawPNGAtPosition(picture->GetResID(), Point{short(x), fRelativeArea.top}, TBitVector<unsigned int>());
                x += width;
            }
        }
    }
    // Written last so that it lies over the digits, 2 in from each edge: a control 40 wide and 20
    // high gets top 2, left 2, bottom 18, right 38.
    if (IsDisabled()) {
        const Rect& drawable = GetDrawableRect();
        writer.DrawSolidRect(ZCRGBAColor{255, 255, 255, 70},
                             Rect{2, 2, short(drawable.bottom - drawable.top - 2), short(drawable.right - drawable.left - 2)});
    }
    return result;
}

} // namespace qrQuarviV12_6_0_140

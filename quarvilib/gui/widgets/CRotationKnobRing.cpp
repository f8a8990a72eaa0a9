// The filled ring of the rotary knob.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "quarvilib/controls/ControlXML.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/widgets/CRotationKnob.h"
#include "quarvilib/gui/widgets/WidgetSupport.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using ControlXML::AppendChild;
using ControlXML::Attribute;

// Text that doesn't start with a number gives 0, and the cast keeps the low 16 bits, so 65537
// becomes 1.
uint16_t ReadDegree(const XML::CXMLElement& element) {
    return uint16_t(std::strtoul(element.GetText().c_str(), nullptr, 10));
}

// The "Type" attribute picks the target image and other types are skipped. "Off" clears the
// resource id, while an image the list doesn't mention keeps what it had.
void ReadRingImages(const XML::CXMLElement& list, ZCBaseImage& gloss, ZCBaseImage& rotating) {
    for (const XML::CXMLElement* child : list.GetSubElements()) {
        const std::string type = Attribute(*child, "Type");
        ZCBaseImage* image = type == "Gloss" ? &gloss : type == "Rotating" ? &rotating : nullptr;
        if (image == nullptr) continue;
        if (Attribute(*child, "Value") == "Off") image->SetResID(ZCBaseImage::kNoResID);
        else image->ReadFromXML(child);
    }
}

void WriteRingImage(XML::CXMLElement& list, const ZCBaseImage& image, const char* type) {
    if (image.GetOwnResID() == ZCBaseImage::kNoResID) return;
    XML::CXMLElement* child = AppendChild(list, "Image");
    image.WriteToXML(child);
    child->SetAttrib("Type", type);
}

} // namespace

using Ring = CRotationKnob::FilledRingData;

Ring::FilledRingData(ZTResContainerType*& container) : fGloss(container), fRotating(container) {}

// fBand and fValueSource are left out of the copy. Drawing starts the band again each time, and
// the source comes from a registration list, so FinishCreate must run on the copy to look up its
// own.
Ring::FilledRingData(const FilledRingData& other)
    : fThickness(other.fThickness), fStartDegree(other.fStartDegree), fEndDegree(other.fEndDegree),
      fDegreeRange(other.fDegreeRange), fCurrentDegree(other.fCurrentDegree), fVerticalScale(other.fVerticalScale),
      fHorizontalScale(other.fHorizontalScale), fGloss(other.fGloss), fRotating(other.fRotating),
      fRotationRect(other.fRotationRect), fRotatingOffset(other.fRotatingOffset), fTable(other.fTable),
      fColor(other.fColor) {}

// The result tells whether the ring is on: a "Value" of "Off" or a null element gives false. The
// settings are read even when the ring is off, so they are kept for a later write.
bool Ring::ReadFromXML(const XML::CXMLElement* element) {
    if (element == nullptr) return false;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        if (name == "Thickness") fThickness = float(std::atof(child->GetText().c_str()));
        else if (name == "StartDegree") fStartDegree = ReadDegree(*child);
        else if (name == "EndDegree") fEndDegree = ReadDegree(*child);
        else if (name == "Color") XML::ReadFromXML_ZCRGBAColor(child, fColor);
        else if (name == "ImageList") ReadRingImages(*child, fGloss, fRotating);
    }
    return Attribute(*element, "Value") != "Off";
}

// The ring doesn't store its own on/off state, so the caller passes it in. The settings are
// written in both cases.
void Ring::WriteToXML(XML::CXMLElement* parent, bool on) const {
    if (parent == nullptr) return;
    XML::CXMLElement* ring = AppendChild(*parent, "DrawFilledRing");
    ring->SetAttrib("Value", on ? "On" : "Off");
    XML::WriteToXML_ZCRGBAColor(fColor, AppendChild(*ring, "Color"));
    char thickness[32];
    std::snprintf(thickness, sizeof thickness, "%f", double(fThickness));
    AppendChild(*ring, "Thickness", thickness);
    AppendChild(*ring, "StartDegree", std::to_string(fStartDegree).c_str());
    AppendChild(*ring, "EndDegree", std::to_string(fEndDegree).c_str());
    if (fGloss.GetOwnResID() == ZCBaseImage::kNoResID && fRotating.GetOwnResID() == ZCBaseImage::kNoResID) return;
    XML::CXMLElement* list = AppendChild(*ring, "ImageList");
    WriteRingImage(*list, fGloss, "Gloss");
    WriteRingImage(*list, fRotating, "Rotating");
}

void Ring::FinishCreate(const Rect& rect, std::vector<ZCParamRegistrationData>& registrations) {
    // Half the thickness, rounded to nearest with halves going up, is taken off each side so the
    // stroke stays inside the rect. A thickness of 5 gives floor(3.0) = 3.
    const auto h = short(std::floor(fThickness * 0.5 + 0.5));
    const Rect inner{short(rect.top + h), short(rect.left + h), short(rect.bottom - h), short(rect.right - h)};
    fVerticalScale = float(inner.Height() / 8192.0 * 0.5);
    fHorizontalScale = float(inner.Width() / 8192.0 * 0.5);
    fBand.Start(fColor);
    if (fRotating.GetOwnResID() != ZCBaseImage::kNoResID) {
        const short x = short(inner.Width() / 2);
        const short y = short(inner.Height() / 2);
        // A one-by-one frame at half the inner width and height carries the rotating image. The
        // offset of minus half the image's size puts the image's middle on that frame's origin.
        fRotationRect = {y, x, short(y + 1), short(x + 1)};
        fRotatingOffset = {short(-(fRotating.GetDefaultWidth() / 2)), short(-(fRotating.GetDefaultHeight() / 2))};
    }
    // The table is scaled again when drawn, so the thickness is divided by the scale first. An
    // inner height of 128 gives a scale of 1/128, and a thickness of 4 then gives 256, which draws
    // as 2 to each side. A zero height would divide by zero, hence the test.
    const float half = fVerticalScale != 0 ? fThickness / fVerticalScale * 0.5f : 0.0f;
    fTable = ZCRingBand::MakeTable(kDegrees, std::numbers::pi / 180, half);
    fDegreeRange = uint16_t(fEndDegree - fStartDegree);
    fValueSource = WidgetSupport::FirstRegisteredFor(registrations, ERegisterType::Graph);
}

// Values run in thousandths of the degree range: with start 30, range 300 and value 500 the result
// is 30 + 150 = 180. Without a source, or with a NaN or infinite value, the last degree stays,
// since such a value has no valid integer conversion.
void Ring::SetCurrDegreeOffset() {
    if (fValueSource == nullptr) return;
    const double value = fValueSource->GetValue();
    if (!std::isfinite(value)) return;
    fCurrentDegree = uint16_t(fStartDegree + std::floor(value * 0.001 * fDegreeRange + 0.5));
}

int Ring::GetDrawInstructions(Writer& writer) {
    fBand.Start(fColor);
    // The table has one point per degree, so a degree is also its index. The current degree itself
    // is excluded: 30 to 180 adds points 30 to 179, and a ring at its start adds none. The size
    // test keeps large degrees from reading past the table.
    for (std::size_t d = fStartDegree; d < fCurrentDegree && d < fTable.size(); ++d) fBand.Add(fTable[d]);
    fBand.Write(writer, fHorizontalScale, fVerticalScale);
    if (fRotating.GetOwnResID() != ZCBaseImage::kNoResID) {
        // Both frame writers live until the end of this block, the inner one going first, so they
        // are gone before the gloss is drawn. The outer one places the image and the inner one
        // takes the rotation.
        qrGS::ZCStGSFrameStructWriter at(writer, ZURect<int>{fRotationRect.top, fRotationRect.left, fRotationRect.bottom,
                                                             fRotationRect.right});
        qrGS::ZCStGSFrameStructWriter turned(writer, ZURect<int>{0, 0, 0, 0});
        qrGS::SGSFrameRotate rotate{};
        rotate.header = {qrGS::Tag::kRotateFrame, int32_t(sizeof rotate)};
        // The angle includes the start degree, so the image turns to the same degree at which the
        // band ends.
        rotate.angleDegrees = fCurrentDegree;
        writer.RotateFrame(rotate);
        TBitVector<unsigned int> flags;
        flags.set(0);
        writer.DrawPNGAtPosition(fRotating.GetOwnResID(), fRotatingOffset, flags);
    }
    // The gloss comes last so that it lies over the band and the rotating image.
    if (fGloss.GetOwnResID() != ZCBaseImage::kNoResID)
        writer.DrawPNGAtPosition(fGloss.GetOwnResID(), WidgetSupport::TopLeft(fGloss.GetPositionRect()), {});
    return 0;
}

} // namespace qrQuarviV12_6_0_140

#include "quarvilib/params/meters/ZCParamExtensionMeterWithClip.h"

#include "quarvilib/params/meters/MeterXML.h"

namespace qrQuarviV12_6_0_140 {

ZCParamExtensionMeterWithClip::ZCParamExtensionMeterWithClip(ZTResContainerType*& container)
    : ZCParamExtensionMeter(container) {
    fHasClip = true;
}

void ZCParamExtensionMeterWithClip::SetValue(double value) {
    ZCParamExtensionMeter::SetValue(value);
    CheckForClipping(GetStateValue());
}

void ZCParamExtensionMeterWithClip::CheckForClipping(double value) {
    if (fClip.load() == 1 || !IsValueOverClipLevel(value)) return;
    MarkNeedsUpdate();
    fClip = 1;
}

void ZCParamExtensionMeterWithClip::ResetClip() {
    fClip = 0;
    const double below = kClipResetFactor * fClipLevel;
    if (fDisplayInControlSurface)
        for (const EMeterCallerRef caller : {eMeterCallerGUI, eMeterCallerControlSurface})
            if (IsValueOverClipLevel(HeldValue(caller))) SetHeldValue(caller, below);
    if (IsValueOverClipLevel(GetStateValue())) SetStateValue(below);
    MarkNeedsUpdate();
}

int ZCParamExtensionMeterWithClip::ReadFromXML(const XML::CXMLElement* element) {
    ZCParamExtensionMeter::ReadFromXML(element);
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (!MeterXML::Named(*child, "Clip")) continue;
        for (const XML::CXMLElement* level : child->GetSubElements())
            if (MeterXML::Named(*level, "ClipLevel")) fClipLevel = MeterXML::Number(*level);
    }
    return 0;
}

XML::CXMLElement* ZCParamExtensionMeterWithClip::WriteToXML(XML::CXMLElement* element) const {
    if (ZCParamExtensionMeter::WriteToXML(element) == nullptr) return element;
    element->SetAttrib("Type", "MeterWithClip");
    MeterXML::AppendNumber(MeterXML::AppendChild(*element, "Clip"), "ClipLevel", fClipLevel);
    return element;
}

} // namespace qrQuarviV12_6_0_140

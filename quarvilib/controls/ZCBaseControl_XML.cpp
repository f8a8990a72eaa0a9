// The control base's flag names and its XML description: name, flags and parameter list.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "quarvilib/controls/ControlXML.h"
#include "quarvilib/controls/ZCBaseControl.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using ControlXML::AppendChild;
using ControlXML::Attribute;

/** The written name of each flag; null for the two without one. */
constexpr std::array<const char*, ZCBaseControl::kNumControlFlags> kFlagNames = {
    "DisplayCursor", "Automatable", "NoAutomatableImage", "StickyTouch", "ReciveTextEntery",
    "IgnoreMouseOnTextWin", "ChildControl", "EraseWithBackground", "HasDynamicGUI_OnInit", "SkinControl",
    "SpecificToolbarActsLikeToggle", "MarkerSwitchOnClick", "MarkerSwitchOnMouseUp", "MarkerSwitchOnDoubleClick",
    "SliderTextFollowKnob", "SliderMouseTrackKnob", "SliderNoBackground", "SliderIconFollowKnob",
    "SliderLogResolution", "TextTempTouch", "SetOppositeNextState", "DrawSelectionBelowAll", "PopupNoCheckmark",
    "PopupAppearOnMousePos", "ZoomFromAlg", "HideWhenDisabled", "IgnoreDisableMode", "Hidden", "CanAttachToMIDI",
    "SaveMIDIAttachment", "DefaultDraw", "JumpToScaleMarks", "DrawSelectionAboveControl", "DropEnabled",
    "NoMouseUpAfterDrag", nullptr, nullptr, "ImmediateDrawOnTouchDrag", "Momentary", "CanAttachToRTMIDI",
    "ForceMouseOver", "ReceiveEmptyTextEntry", "ShouldClip"};

bool AttributeIsTrue(const XML::CXMLElement& element, const char* name) {
    return Attribute(element, name) == "true";
}

} // namespace

int ZCBaseControl::String2ControlFlag(const char* name) {
    if (name == nullptr) return -1;
    if (std::strcmp(name, "SliderCopyFromBackground") == 0) return EraseWithBackground;
    if (std::strcmp(name, "ClippingRect") == 0) return ShouldClip;
    // Written under this name, but never read under it.
    if (std::strcmp(name, "ShouldClip") == 0) return -1;
    for (std::size_t flag = 0; flag < kFlagNames.size(); ++flag)
        if (kFlagNames[flag] != nullptr && std::strcmp(name, kFlagNames[flag]) == 0) return int(flag);
    return -1;
}

void ZCBaseControl::ControlFlag2String(int flag, ZCFixedStringBase& text) {
    if (flag < 0 || flag >= kNumControlFlags || kFlagNames[std::size_t(flag)] == nullptr) return;
    text = kFlagNames[std::size_t(flag)];
}

int ZCBaseControl::SetControlFlag(const char* name, bool on) {
    const int flag = String2ControlFlag(name);
    if (flag < 0) return -1;
    fFlags.set(std::size_t(flag), on);
    return flag;
}

// Reading.

int ZCBaseControl::ReadFromXMLWithAlg(const XML::CXMLElement* element, cALGORITHM* algorithm, bool asController) {
    if (element == nullptr) return 0;
    if (fAlgorithm == nullptr) fAlgorithm = algorithm;
    element->GetAttrib("Name", fName);
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (child->GetName() == "ParameterList") ReadFromXMLParameterList(child, algorithm, asController);
        else if (child->GetName() == "Flags") ReadFromXMLFlags(child, algorithm);
    }
    return 0;
}

void ZCBaseControl::ReadFromXMLFlags(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        std::string value = Attribute(*child, "Value");
        std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        SetControlFlag(child->GetName().c_str(), value != "off");
    }
}

void ZCBaseControl::ReadFromXMLParameterList(const XML::CXMLElement* element, cALGORITHM* algorithm,
                                             bool asController) {
    if (element == nullptr) return;
    if (fAlgorithm == nullptr) fAlgorithm = algorithm;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (child->GetName() != "Param") continue;
        bool paramArray = false;
        bool updateGraphics = false;
        bool leadParam = false;
        bool ignoreLRB = false;
        ZCFixedString<127> name;
        ReadFromXMLParameterList_Attributes(child, paramArray, updateGraphics, leadParam, name, ignoreLRB);
        if (paramArray) {
            ZCParamRegistrationData placeholder(algorithm, name, updateGraphics, ZCRegisterInfo(false));
            ReadFromXMLParameterList_Registration(child, placeholder);
            AddParamArrayRegData(placeholder);
        } else {
            const long param = algorithm != nullptr ? algorithm->GetParamIDFromName(name.c_str()) : -1;
            if (param < 0 || static_cast<unsigned long>(param) >= algorithm->GetNumParams()) continue;
            ZCParamRegistrationData registration(algorithm, static_cast<unsigned long>(param),
                                                 updateGraphics && asController, ZCRegisterInfo(ignoreLRB));
            ReadFromXMLParameterList_Registration(child, registration);
            Register(registration);
        }
        if (leadParam) fLeadRegistration = int32_t(fRegistrations.size()) - 1;
    }
}

void ZCBaseControl::ReadFromXMLParameterList_Attributes(const XML::CXMLElement* element, bool& paramArray,
                                                        bool& updateGraphics, bool& leadParam,
                                                        ZCFixedString<127>& name, bool& ignoreLRB) {
    paramArray = AttributeIsTrue(*element, "ParamArray");
    updateGraphics = AttributeIsTrue(*element, "UpdateGraphics");
    leadParam = AttributeIsTrue(*element, "LeadParam");
    ignoreLRB = AttributeIsTrue(*element, "IgnoreLRB");
    std::string text = Attribute(*element, "Name");
    if (AttributeIsTrue(*element, "ToUpperCase"))
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    name = text.c_str();
}

void ZCBaseControl::ReadFromXMLParameterList_Registration(const XML::CXMLElement* element,
                                                          ZCParamRegistrationData& registration) {
    registration.ReadFromXML(element);
}

// Writing.

XML::CXMLElement* ZCBaseControl::NewFlagsElement() const {
    auto flags = std::make_unique<XML::CXMLElement>("Flags", "");
    for (int flag = 0; flag < kNumControlFlags; ++flag) {
        ZCFixedString<63> name;
        ControlFlag2String(flag, name);
        if (fFlags.test(std::size_t(flag)) && !name.empty()) AppendChild(*flags, name.c_str());
    }
    return flags->GetSubElements().empty() ? nullptr : flags.release();
}

XML::CXMLElement* ZCBaseControl::NewParameterListElement(const ZURect<short>& compareRect) const {
    if (fRegistrations.empty()) return nullptr;
    auto list = std::make_unique<XML::CXMLElement>("ParameterList", "");
    for (std::size_t position = 0; position < fRegistrations.size(); ++position) {
        XML::CXMLElement* param = AppendChild(*list, "Param");
        fRegistrations[position].WriteToXML(param, compareRect);
        if (fLeadRegistration != 0 && position == std::size_t(fLeadRegistration)) param->SetAttrib("LeadParam", "true");
    }
    return list.release();
}

XML::CXMLElement* ZCBaseControl::WriteToXMLWithAlg(XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return element;
    element->SetAttrib("Name", fName.c_str());
    if (XML::CXMLElement* flags = NewFlagsElement()) element->push_back(flags);
    if (XML::CXMLElement* list = NewParameterListElement(ZURect<short>{0, 0, 0, 0})) element->push_back(list);
    return element;
}

} // namespace qrQuarviV12_6_0_140

/*
 * Carries a parameter's description between XML, this object's members and a live sCONTROL_PARAM.
 * Loading runs ReadFromXML and then WriteDataToMembers; saving runs ReadDataFromMembers and then
 * WriteToXML. ReadFromXML does not reset the members, so a second read lays its element over the
 * first, while MembersDefaults gives a fresh start. Names of display functions, mouse-delta
 * functions and extensions are looked up in the registries, and an unknown one is passed over
 * without an error. While reading, the first error is kept in m_ReadResult and the remaining
 * children are still processed.
 */
#include "quarvilib/params/sCONTROL_PARAMXML.h"

#include <algorithm>
#include <cstring>
#include <ios>
#include <utility>

#include "quarvilib/controls/graph/GraphDataFactoryMap.h"
#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLNumberConversions.h"
#include "quarvilib/params/ScaleTypeNames.h"
#include "quarvilib/params/ScaleXML.h"
#include "quarvilib/params/sCONTROL_PARAM.h"

namespace qrQuarviV12_6_0_140 {

// As an extension type this removes the extension an earlier read left behind; see readExtension.
const ZCFixedString<63> sCONTROL_PARAMXML::kDeleteParentValue("DeleteParentValue");

namespace {

struct FlagName {
    const char* name;
    std::size_t bit;
};

// "DontUpdateWhileDrag" and "Drag" stand for the same bit; if an element has both, the later child
// wins.
constexpr FlagName kReadFlags[] = {
    {"NoDisplay", eFlagNoDisplay},
    {"DisplayOnlyParam", eFlagDisplayOnlyParam},
    {"DontUpdateWhileDrag", eFlagDontUpdateWhileDrag},
    {"Drag", eFlagDontUpdateWhileDrag},
    {"AlwaysUpdate", eFlagAlwaysUpdate},
    {"DontSaveToPreset", eFlagDontSaveToPreset},
    {"DontReadFromPreset", eFlagDontReadFromPreset},
    {"PositiveTextEntryToNegative", eFlagPositiveTextEntryToNegative},
    {"ConstantDisabled", eFlagConstantDisabled},
    {"AvoidValidation", eFlagAvoidValidation},
    {"Unused", eFlagUnused},
    {"NotCyclic", eFlagNotCyclic},
    {"CyclicContinuous", eFlagCyclicContinuous},
    {"Lab", eFlagLab},
    {"DontRecordUndo", eFlagDontRecordUndo},
    {"LoadFromHostOnly", eFlagLoadFromHostOnly},
    {"SetupsCommon", eFlagSetupsCommon},
};

// The order here is the order of the written children. Each name also stands in kReadFlags, so it
// can be read back; the drag bit is written under its short name.
constexpr FlagName kWrittenFlags[] = {
    {"DisplayOnlyParam", eFlagDisplayOnlyParam},
    {"NoDisplay", eFlagNoDisplay},
    {"Drag", eFlagDontUpdateWhileDrag},
    {"PositiveTextEntryToNegative", eFlagPositiveTextEntryToNegative},
    {"AlwaysUpdate", eFlagAlwaysUpdate},
    {"DontSaveToPreset", eFlagDontSaveToPreset},
    {"DontReadFromPreset", eFlagDontReadFromPreset},
    {"DontRecordUndo", eFlagDontRecordUndo},
    {"ConstantDisabled", eFlagConstantDisabled},
    {"AvoidValidation", eFlagAvoidValidation},
    {"LoadFromHostOnly", eFlagLoadFromHostOnly},
};

// This name is tied to eFlagKeepValueText: WriteDataToMembers turns the name into the flag, and
// ReadDataFromMembers turns the flag back into the name.
constexpr const char* kDisplayTheSameName = "DisplayTheSame";
constexpr const char* kDisplayNothingName = "DisplayNothing";

bool named(const XML::CXMLElement& element, const char* name) { return std::strcmp(element.GetName().c_str(), name) == 0; }

/** The flag's bit is cleared by a "value" of "false", "no" or "off" and set otherwise. */
bool flagValueSets(const XML::CXMLElement& flag) {
    ZCFixedString<15> value;
    // The mere presence of a flag element switches it on. A value such as "0" is not in the list
    // below and sets the bit too.
    if (!flag.GetAttrib("value", value)) return true;
    return !(value == "false" || value == "no" || value == "off");
}

// True for 0, 1, 2 and so on without gaps: {0, 1, 2} passes, {1, 2} does not, and an empty list
// passes.
bool isCountingList(const std::vector<double>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] != static_cast<double>(i)) return false;
    return true;
}

template <typename Map> const typename Map::mapped_type* lookUp(const Map& map, const ZCFixedStringBase& name) {
    const auto found = map.find(sCONTROL_PARAMXML::Text(name));
    return found == map.end() ? nullptr : &found->second;
}

} // namespace

sCONTROL_PARAMXML::sCONTROL_PARAMXML(ZTResContainerType* container, ParamNameRegistries registries)
    : m_Container(container), m_Registries(std::move(registries)) {
    MembersDefaults();
}

sCONTROL_PARAMXML::~sCONTROL_PARAMXML() = default;

void sCONTROL_PARAMXML::MembersDefaults() {
    m_Name.clear();
    m_ScaleType = "None";
    m_MouseDeltaFuncName.clear();
    m_DisplayFuncName = kDisplayNothingName;
    m_Label.clear();
    m_Units.clear();
    m_NumStates = ZCParam_Base::kDefaultNumStates;
    m_Minimum = m_Maximum = m_Var = 0.0;
    m_Resolution = 1.0;
    m_ResetValue = m_InitialValue = 0.0;
    m_MouseAcceleration = sCONTROL_PARAM::kNoMouseAcceleration;
    m_Flags.clear();
    m_ResetValueType.clear();
    m_InitialValueType = "state";
    m_GraphData.reset();
    m_Extension.reset();
    m_RealWorld.clear();
    m_State.clear();
    m_OmitFromMap.clear();
    m_DisplayStrings.clear();
    m_LinkGroups.clear();
    m_ControlledLinkGroups.clear();
}

void sCONTROL_PARAMXML::refuse(int code) {
    // Passing eNoErr is harmless, so callers can hand in results unchecked; later errors do not
    // replace the first.
    if (m_ReadResult == eNoErr) m_ReadResult = code;
}

int sCONTROL_PARAMXML::ReadFromXML(const XML::CXMLElement* element) {
    if (!element) return eMemNullPointer;
    m_ReadResult = eNoErr;
    if (!element->GetAttrib("Name", m_Name)) m_Name = "Unknown Name";
    for (const XML::CXMLElement* child : element->GetSubElements())
        readChild(*child);
    return m_ReadResult;
}

void sCONTROL_PARAMXML::readChild(const XML::CXMLElement& child) {
    if (named(child, "Scale")) {
        readScale(child);
    } else if (named(child, "Flags")) {
        readFlags(child);
    } else if (named(child, "ResetValue")) {
        readValue(child, m_ResetValue, m_ResetValueType);
    } else if (named(child, "InitialValue")) {
        readValue(child, m_InitialValue, m_InitialValueType);
    } else if (named(child, "MouseAcceleration")) {
        readValue(child, m_MouseAcceleration, m_MouseAccelerationType);
    } else if (named(child, "Label")) {
        m_Label = child.GetText().c_str();
    } else if (named(child, "Units")) {
        m_Units = child.GetText().c_str();
    } else if (named(child, "MouseDeltaFunction")) {
        m_MouseDeltaFuncName = child.GetText().c_str();
    } else if (named(child, "DisplayFunction")) {
        m_DisplayFuncName = child.GetText().c_str();
    } else if (named(child, "DisplayStrings")) {
        readDisplayStrings(child);
    } else if (named(child, "ExtensionClass")) {
        readExtension(child);
    } else if (named(child, "DrawClass")) {
        readDrawClass(child);
    } else if (named(child, "LinkGroups")) {
        // Cleared so that this element's list replaces an earlier one; the controlled groups below
        // are added to those already read.
        m_LinkGroups.clear();
        XML::ReadFromXML_Int_Vector(&child, m_LinkGroups);
    } else if (named(child, "LinkGroupsThisParamControls")) {
        ReadFromXML_ControlledLinkGroups(child);
    }
}

void sCONTROL_PARAMXML::readScale(const XML::CXMLElement& scale) {
    // Parts the element leaves out keep their earlier values, so a later read can change the
    // maximum alone.
    for (const XML::CXMLElement* child : scale.GetSubElements()) {
        if (named(*child, "Minimum"))
            refuse(ReadFiniteNumber(*child, m_Minimum));
        else if (named(*child, "Maximum"))
            refuse(ReadFiniteNumber(*child, m_Maximum));
        else if (named(*child, "Var"))
            refuse(ReadFiniteNumber(*child, m_Var));
        else if (named(*child, "Resolution"))
            refuse(ReadFiniteNumber(*child, m_Resolution));
        else if (named(*child, "NumberOfStates"))
            XML::ReadFromXML_Int(child, m_NumStates);
        else if (named(*child, "OmitFromMap"))
            XML::ReadFromXML_Int_Vector(child, m_OmitFromMap);
        else if (named(*child, "ScaleType"))
            refuse(ReadScaleTypeElement(*child, m_ScaleType, m_State, m_RealWorld));
    }
}

void sCONTROL_PARAMXML::readFlags(const XML::CXMLElement& flags) {
    ZCFixedString<15> resetAll;
    // Clearing comes before the children, so an element can drop the flags of an earlier read and
    // still set its own. Without the attribute only the flags named by children change.
    if (flags.GetAttrib("ResetAllFlags", resetAll) && resetAll == "true") m_Flags.clear();
    for (const XML::CXMLElement* child : flags.GetSubElements()) {
        for (const FlagName& flag : kReadFlags)
            if (named(*child, flag.name)) m_Flags.set(flag.bit, flagValueSets(*child));
    }
}

void sCONTROL_PARAMXML::readValue(const XML::CXMLElement& element, double& value, Text& type) {
    // Without a "Type" the number is ignored as well, and the value keeps what it had.
    if (element.GetAttrib("Type", type)) refuse(ReadFiniteNumber(element, value));
}

void sCONTROL_PARAMXML::readDisplayStrings(const XML::CXMLElement& strings) {
    for (const XML::CXMLElement* child : strings.GetSubElements()) {
        if (!named(*child, "RealWorld")) continue;
        Text text;
        int index = -1;
        if (!child->GetAttrib("String", text) || !child->GetAttrib("Value", index)) continue;
        // The upper limit keeps one bad index from forcing a huge resize; the lower one makes the
        // casts to size_t below valid.
        if (index < 0 || index > kMaxDisplayStringIndex) continue;
        // Gaps become empty strings: "Value" 3 on an empty list makes four entries, of which 0 to
        // 2 are blank. A repeated index overwrites the earlier text.
        if (m_DisplayStrings.size() <= static_cast<std::size_t>(index)) m_DisplayStrings.resize(std::size_t(index) + 1);
        m_DisplayStrings[std::size_t(index)] = text;
    }
}

void sCONTROL_PARAMXML::readExtension(const XML::CXMLElement& element) {
    Text type;
    if (!element.GetAttrib("Type", type)) return;
    if (type == kDeleteParentValue) {
        m_Extension.reset();
        return;
    }
    const ZTParamExtensionFactory* factory = lookUp(m_Registries.m_ParamExtensions, type);
    // An unregistered type or an empty factory leaves the present extension in place.
    if (!factory || !*factory) return;
    m_Extension = (*factory)(m_Container);
    if (m_Extension) m_Extension->ReadFromXML(&element);
}

void sCONTROL_PARAMXML::readDrawClass(const XML::CXMLElement& element) {
    std::unique_ptr<ZCGraphDataBase> created = CreateGraphDataFromXML(m_Registries.m_DrawClasses, &element, m_Container);
    if (created) m_GraphData = std::move(created);
}

void sCONTROL_PARAMXML::ReadFromXML_ControlledLinkGroups(const XML::CXMLElement& element) {
    for (const XML::CXMLElement* group : element.GetSubElements()) {
        if (!named(*group, "Group")) continue;
        ControlledLinkGroup entry;
        for (const XML::CXMLElement* child : group->GetSubElements()) {
            if (named(*child, "GroupNumbers"))
                XML::ReadFromXML_Int_Vector(child, entry.m_GroupNumbers);
            else if (named(*child, "LinkEnabledValue"))
                refuse(ReadFiniteNumber(*child, entry.m_LinkEnabledValue));
            else if (named(*child, "LinkFunction"))
                entry.m_LinkFunction = child->GetText().c_str();
        }
        // A group lacking numbers or a function is dropped without an error of its own, though a
        // refused LinkEnabledValue inside it is still recorded.
        if (!entry.m_GroupNumbers.empty() && !entry.m_LinkFunction.empty())
            m_ControlledLinkGroups.push_back(std::move(entry));
    }
}

// Fills the record and returns the first error of SetScale or SetScaleDefaults; the other members
// are written even then. This object changes on the way: its flags, toggle map lists and display
// strings may differ afterwards.
int sCONTROL_PARAMXML::WriteDataToMembers(sCONTROL_PARAM& record) {
    ZTDisplayFunc display;
    if (const DisplayFunctionProxy* proxy = m_DisplayFuncName.empty()
                                                ? nullptr
                                                : lookUp(m_Registries.m_DisplayFunctions, m_DisplayFuncName))
        display = proxy->CreateDisplayFunction(&record);
    // Has to run before SetFlags below, which passes the flags to the record.
    if (m_DisplayFuncName == kDisplayTheSameName) m_Flags.set(eFlagKeepValueText);
    const ZTMouseDeltaFunc* mouseDelta =
        m_MouseDeltaFuncName.empty() ? nullptr : lookUp(m_Registries.m_MouseDeltaFunctions, m_MouseDeltaFuncName);
    const sUserScaleFunctions* userScale =
        m_Registries.m_ScaleFunctions.empty() ? nullptr : lookUp(m_Registries.m_ScaleFunctions, m_ScaleType);
    // Must precede SetScale and the display string swap, because it may shorten m_State and
    // m_RealWorld and clear strings.
    if (m_ScaleType == kScaleToggleMap) handleToggleMapWriteToParam();

    record.m_sName = m_Name;
    record.m_sDisplayFuncName = m_DisplayFuncName;
    record.m_LinkGroups = m_LinkGroups;
    record.m_ControlledLinkGroups = m_ControlledLinkGroups;
    int result = record.SetScale(m_Minimum, m_Maximum, m_Resolution, m_NumStates, m_Var, m_ScaleType,
                                 userScale ? userScale->m_RealWorldFromState : nullptr,
                                 userScale ? userScale->m_StateFromRealWorld : nullptr, m_State, m_RealWorld);
    const int defaults = record.SetScaleDefaults(m_ResetValue, m_ResetValueType, m_InitialValue, m_InitialValueType);
    if (result == eNoErr) result = defaults;
    record.SetFlags(m_Flags);
    record.SetDisplayFunc(std::move(display));
    // The record ignores a null function, so with an empty or unknown name it keeps the one it
    // had.
    record.SetMouseDeltaFunc(mouseDelta ? *mouseDelta : nullptr);
    record.SetLabelString(m_Label);
    record.SetUnitsString(m_Units);
    // The swap avoids copying the strings; afterwards this object holds the names the record had
    // before.
    std::swap(record.m_svDisplayNames, m_DisplayStrings);
    record.SetMouseAccelerationValue(m_MouseAcceleration);

    // Each setup gets its own data object. These are stored first, so that the new extension can
    // then be pointed at the setup A object the record owns.
    for (EPluginSetup setup : {eSetupA, eSetupB}) {
        record.SetParamExtensionData(setup, m_Extension ? m_Extension->CreateData() : nullptr);
        if (m_Flags.test(eFlagConstantDisabled)) record.UpdateDisabledMode(true, setup);
    }
    std::unique_ptr<ZCParamExtension> extension = m_Extension ? m_Extension->CreateCopy() : nullptr;
    if (extension) extension->SetDataPtr(record.GetParamExtensionData(eSetupA));
    record.SetParamExtension(std::move(extension));
    // The record clones the object once for each setup; if there is none here, its present graph
    // objects stay.
    if (m_GraphData) record.SetGraphDataObject(m_GraphData.get());
    return result;
}

void sCONTROL_PARAMXML::handleToggleMapWriteToParam() {
    EvenOutToggleMapLists(m_State, m_RealWorld);
    // applyOmitFromMap takes a state off the end and uses the omitted value as an index into the
    // strings. That fits only if the states count up from 0 and there is one string per real-world
    // value.
    const bool omits = !m_OmitFromMap.empty() && isCountingList(m_State) && !m_RealWorld.empty() &&
                       m_DisplayStrings.size() == m_RealWorld.size();
    if (omits) applyOmitFromMap();
}

void sCONTROL_PARAMXML::applyOmitFromMap() {
    // With states and real-world values both {0, 1, 2, 3} and 2 omitted, the real-world values
    // become {0, 1, 3}, the states {0, 1, 2}, and string 2 is cleared. The string list keeps its
    // length, so the other strings stay at their indices.
    for (const int32_t omitted : m_OmitFromMap) {
        const auto found = std::find(m_RealWorld.begin(), m_RealWorld.end(), static_cast<double>(omitted));
        if (found == m_RealWorld.end()) continue;
        m_RealWorld.erase(found);
        if (omitted >= 0 && static_cast<std::size_t>(omitted) < m_DisplayStrings.size())
            m_DisplayStrings[std::size_t(omitted)].clear();
        // The last state goes, not the one at the erased position, so the states go on counting
        // without a gap.
        if (!m_State.empty()) m_State.pop_back();
    }
}

const char* sCONTROL_PARAMXML::mouseDeltaNameOf(ZTMouseDeltaFunc function) const {
    const char* name = "";
    if (!function) return name;
    // The loop does not stop at a hit, so with several names for one function the last in map
    // order wins. The result points into the registry's key and must not outlive it.
    for (const auto& [key, entry] : m_Registries.m_MouseDeltaFunctions)
        if (entry == function) name = key.c_str();
    return name;
}

void sCONTROL_PARAMXML::ReadDataFromMembers(const sCONTROL_PARAM& record) {
    // Resetting first keeps an extension or graph object from earlier use from surviving when the
    // record has none.
    MembersDefaults();
    m_Name = record.m_sName;
    m_MouseDeltaFuncName = mouseDeltaNameOf(record.GetMouseDeltaFunc());
    m_DisplayFuncName = record.GetFlags().test(eFlagKeepValueText) ? Text(kDisplayTheSameName)
                                                                    : Text(record.m_sDisplayFuncName);
    ZTScaleFunc forward = nullptr;
    ZTScaleFunc inverse = nullptr;
    Text scaleType;
    record.GetScale(m_Minimum, m_Maximum, m_Resolution, m_NumStates, m_Var, scaleType, forward, inverse, m_State,
                    m_RealWorld);
    m_ScaleType = record.m_scale_type;
    record.GetLabelString(m_Label);
    record.GetUnitsString(m_Units);
    m_ResetValue = record.dResetRealWorld;
    m_InitialValue = record.dInitialRealWorld;
    m_Flags = record.GetFlags();
    m_LinkGroups = record.m_LinkGroups;
    // Both numbers come from the record's real-world fields, so the types must say so, whatever
    // type the XML had used.
    m_ResetValueType = m_InitialValueType = "RealWorld";
    m_MouseAccelerationType = "double";
    if (const ZCParamExtension* extension = record.GetParamExtension()) m_Extension = extension->CreateCopy();
    if (const ZCGraphDataBase* graph = record.GetGraphDataObject(eSetupA)) m_GraphData = graph->Clone();
}

XML::CXMLElement* sCONTROL_PARAMXML::WriteToXML(XML::CXMLElement* element) const {
    if (!element) return nullptr;
    element->SetAttrib("Name", m_Name.c_str());
    auto* scale = new XML::CXMLElement("Scale", "");
    element->push_back(scale);
    WriteScaleBlock({m_Minimum, m_Maximum, m_Var, m_Resolution, m_ScaleType.c_str(), m_State, m_RealWorld}, *scale,
                    std::defaultfloat);
    writeFlags(*element);
    writeValue(*element, "InitialValue", m_InitialValue, m_InitialValueType);
    // Initial 5 and reset 5 give one element; initial 5 and reset 0 give two.
    if (m_ResetValue != m_InitialValue) writeValue(*element, "ResetValue", m_ResetValue, m_ResetValueType);
    writeText(*element, "Label", m_Label);
    writeText(*element, "Units", m_Units);
    // This name can be left out because MembersDefaults supplies it when the element is absent.
    if (m_DisplayFuncName != kDisplayNothingName) writeText(*element, "DisplayFunction", m_DisplayFuncName);
    writeText(*element, "MouseDeltaFunction", m_MouseDeltaFuncName);
    if (m_Extension) {
        auto* extension = new XML::CXMLElement("ExtensionClass", "");
        element->push_back(extension);
        m_Extension->WriteToXML(extension);
    }
    if (m_GraphData) {
        auto* graph = new XML::CXMLElement("DrawClass", "");
        element->push_back(graph);
        m_GraphData->WriteToXML(graph);
    }
    writeValue(*element, "MouseAcceleration", m_MouseAcceleration, m_MouseAccelerationType);
    return element;
}

void sCONTROL_PARAMXML::writeFlags(XML::CXMLElement& element) const {
    // Held by unique_ptr until a child exists: an empty element is freed here, and release hands a
    // filled one to the parent.
    auto flags = std::make_unique<XML::CXMLElement>("Flags", "");
    for (const FlagName& flag : kWrittenFlags)
        if (m_Flags.test(flag.bit)) flags->push_back(new XML::CXMLElement(flag.name, ""));
    if (!flags->GetSubElements().empty()) element.push_back(flags.release());
}

void sCONTROL_PARAMXML::writeValue(XML::CXMLElement& element, const char* name, double value, const Text& type) const {
    auto* child = new XML::CXMLElement(name, value, std::defaultfloat);
    element.push_back(child);
    // readValue skips an element without "Type", so the number could not be read back if this were
    // left out.
    child->SetAttrib("Type", type.c_str());
}

void sCONTROL_PARAMXML::writeText(XML::CXMLElement& element, const char* name, const Text& text) const {
    if (!text.empty()) element.push_back(new XML::CXMLElement(name, text.c_str()));
}

} // namespace qrQuarviV12_6_0_140

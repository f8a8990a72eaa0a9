#pragma once
// The description of one parameter as its "Parameter" element gives it, and the runtime record
// built from it.

#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/params/ControlledLinkGroup.h"
#include "quarvilib/params/ParamFlags.h"
#include "quarvilib/params/ParamNameRegistries.h"

namespace qrQuarviV12_6_0_140 {

class sCONTROL_PARAM;
namespace XML {
class CXMLElement;
} // namespace XML

/** Reads "Parameter" elements (tolerantly: unknown elements and names are skipped) and turns
    each into a runtime record; in the other direction it is filled from a record and written
    back. One object serves a whole list: MembersDefaults before each parameter, and a parent's
    element read before the parameter's own lets it inherit. It owns its graph object and
    extension; records get clones. Numbers that are not finite are refused (the field stays). */
class sCONTROL_PARAMXML {
public:
    using Text = ZCFixedString<127>;

    static const ZCFixedString<63> kDeleteParentValue;
    /** Display strings beyond this index are ignored, so that no element asks for unbounded
        memory. */
    static constexpr int kMaxDisplayStringIndex = 4095;
    static constexpr std::size_t kLinkFunctionCapacity = 15;

    sCONTROL_PARAMXML(ZTResContainerType* container, ParamNameRegistries registries);
    ~sCONTROL_PARAMXML();
    sCONTROL_PARAMXML(const sCONTROL_PARAMXML&) = delete;
    sCONTROL_PARAMXML& operator=(const sCONTROL_PARAMXML&) = delete;

    /** Every field to its default; the graph object and extension are deleted. */
    void MembersDefaults();
    /** Reads one "Parameter" element over the current fields. 0, or the first refusal's code
        (eNotANumber for a number that is not finite, eMemNullPointer for null). */
    int ReadFromXML(const XML::CXMLElement* element);
    /** Appends the controlled link groups of a "LinkGroupsThisParamControls" element. */
    void ReadFromXML_ControlledLinkGroups(const XML::CXMLElement& element);
    /** Builds the runtime record from the description. 0, or the scale's refusal
        (eOutOfRangeNumber, the record then scaled linear 0..1). */
    int WriteDataToMembers(sCONTROL_PARAM& record);
    /** Fills the description from a runtime record. */
    void ReadDataFromMembers(const sCONTROL_PARAM& record);
    /** Writes the description into the given, already named element and answers it. */
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const;
    /** Evens out the lists of a "toggleMap" scale and applies the omit-from-map list. */
    void handleToggleMapWriteToParam();

    Text m_Name;
    Text m_ScaleType;
    Text m_MouseDeltaFuncName;
    Text m_DisplayFuncName;
    Text m_Label;
    Text m_Units;
    int32_t m_NumStates = 0;
    double m_Minimum = 0.0;
    double m_Maximum = 0.0;
    double m_Var = 0.0;
    double m_Resolution = 0.0;
    double m_ResetValue = 0.0;
    double m_InitialValue = 0.0;
    double m_MouseAcceleration = 0.0;
    ZTParamFlags m_Flags;
    Text m_ResetValueType;
    Text m_InitialValueType;
    Text m_MouseAccelerationType;
    std::unique_ptr<ZCGraphDataBase> m_GraphData;
    std::unique_ptr<ZCParamExtension> m_Extension;
    std::vector<double> m_RealWorld;
    std::vector<double> m_State;
    std::vector<int32_t> m_OmitFromMap;
    ZCParam_Base::DisplayNames m_DisplayStrings;
    std::vector<int32_t> m_LinkGroups;
    std::vector<ControlledLinkGroup> m_ControlledLinkGroups;

private:
    void readChild(const XML::CXMLElement& child);
    void readScale(const XML::CXMLElement& scale);
    void readFlags(const XML::CXMLElement& flags);
    void readValue(const XML::CXMLElement& element, double& value, Text& type);
    void readDisplayStrings(const XML::CXMLElement& strings);
    void readExtension(const XML::CXMLElement& element);
    void readDrawClass(const XML::CXMLElement& element);
    void refuse(int code);
    void applyOmitFromMap();
    void writeFlags(XML::CXMLElement& element) const;
    void writeValue(XML::CXMLElement& element, const char* name, double value, const Text& type) const;
    void writeText(XML::CXMLElement& element, const char* name, const Text& text) const;
    const char* mouseDeltaNameOf(ZTMouseDeltaFunc function) const;

    ZTResContainerType* m_Container;
    ParamNameRegistries m_Registries;
    int m_ReadResult = 0;
};

} // namespace qrQuarviV12_6_0_140

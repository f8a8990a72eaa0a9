#pragma once
// Parameter lists written by the library's own description writer, for the fuzz seeds and the
// benchmarks: every scale kind, flags, defaults, display functions and graph data.

#include <string>

#include "quarvilib/controls/graph/GraphDataFactoryMap.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/params/ParamNameRegistries.h"
#include "quarvilib/params/sCONTROL_PARAMXML.h"

namespace tonaro::testing {

/** The framework's display functions and graph-data classes; extensions of the base kind as
    "Menu". */
inline qrQuarviV12_6_0_140::ParamNameRegistries FrameworkParamRegistries() {
    using namespace qrQuarviV12_6_0_140;
    ParamNameRegistries registries;
    InsertFrameworkDisplayFunctions(registries.m_DisplayFunctions);
    AddGraphDataFactories(registries.m_DrawClasses);
    registries.m_ParamExtensions[ZTRegistryName("Menu")] = ZCParamExtension::factory<ZCParamExtension>;
    return registries;
}

/** Fills `description` as the `index`th parameter of a list that cycles through the kinds. */
inline void DescribeParameter(qrQuarviV12_6_0_140::sCONTROL_PARAMXML& description, int index) {
    struct Kind {
        const char* type;
        double minimum, maximum, resolution;
        const char* display;
    };
    static const Kind kinds[] = {
        {"linear", -24, 24, 0.1, "DisplayGainWithDB"},     {"logarithmic", 20, 20000, 1, "DisplayFloat0WithHz"},
        {"toggle", 0, 0, 3, "DisplayRealWorldString"},     {"toggleRanges", 0, 0, 1, "DisplayFloat0"},
        {"toggleMap", 0, 0, 1, "DisplayOnOff"},            {"linearRanges", 0, 0, 0.5, "DisplayFloat1"},
        {"linearRangesWithRounding", 0, 0, 1, "DisplayTheSame"}, {"STDFreq", 0, 0, 1, "DisplayFloat1WithKHz"},
    };
    const Kind& kind = kinds[index % 8];
    description.MembersDefaults();
    description.m_Name = "Param ";
    description.m_Name << index;
    description.m_ScaleType = kind.type;
    description.m_Minimum = kind.minimum;
    description.m_Maximum = kind.maximum;
    description.m_Resolution = kind.resolution;
    description.m_DisplayFuncName = kind.display;
    description.m_Label = "L";
    description.m_Units = "dB";
    description.m_InitialValue = 0.5;
    description.m_InitialValueType = "double";
    description.m_ResetValue = 250;
    description.m_ResetValueType = "state";
    description.m_Flags.set(qrQuarviV12_6_0_140::EParamFlagBit(1 + index % 7));
    if (index % 8 >= 3 && index % 8 <= 6) {
        description.m_State = {0, 250, 500, 1000};
        description.m_RealWorld = {1, 2, 4, 8};
    }
}

/** A "Parameter_List" of `count` parameters as XML text. */
inline std::string ParameterListDocument(int count) {
    using namespace qrQuarviV12_6_0_140;
    ZTResContainerType* container = nullptr;
    sCONTROL_PARAMXML description(container, FrameworkParamRegistries());
    XML::CXMLElement list("Parameter_List", "");
    for (int index = 0; index < count; ++index) {
        DescribeParameter(description, index);
        auto* parameter = new XML::CXMLElement("Parameter", "");
        list.push_back(parameter);
        description.WriteToXML(parameter);
    }
    std::string text;
    XML::CXMLTreeBuilder(list).WriteToString(text);
    return text;
}

} // namespace tonaro::testing

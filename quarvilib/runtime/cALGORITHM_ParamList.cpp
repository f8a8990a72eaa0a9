// The algorithm's name maps and its parameter table read from the parameter XML.
#include <algorithm>

#include "quarvilib/controls/graph/GraphDataFactoryMap.h"
#include "quarvilib/foundation/resources/XMLResources.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/utils/CQuarviInfo.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLElementFilters.h"
#include "quarvilib/foundation/xml/XMLElementPredicates.h"
#include "quarvilib/params/sCONTROL_PARAMXML.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr const char* kParameter = "Parameter";
constexpr const char* kParamArraySize = "ParamArraySize";
constexpr int kNoParameterXML = -4;

int ArraySizeOf(const XML::CXMLElement& child) {
    // 0 means the parameter is not an array; a missing size is expected to read as 0, and a
    // negative one is raised to it.
    return std::max(0, child.GetAttribInt(kParamArraySize));
}

// The first child with a matching name wins, null means none. The pointer leads into list, so it
// lasts no longer than that.
const XML::CXMLElement* FindNamedChild(const XML::CXMLElement& list, const ZCFixedStringBase& name) {
    ZCFixedString<127> found;
    for (const XML::CXMLElement* child : list.GetSubElements())
        if (child->GetAttrib("Name", found) && found == name) return child;
    return nullptr;
}

} // namespace

int cALGORITHM::PrepareDisplayFunctionsMap(DisplayFunctionsMap& map) {
    // The framework's entries go in ahead of the algorithm's hook, so the hook finds them already
    // in the map. The next two methods keep the same order.
    InsertFrameworkDisplayFunctions(map);
    return PrepareDisplayFunctionsMapSelf(map);
}

int cALGORITHM::PrepareDrawClassFactoryMap(DrawClassFactoryMap& map) {
    AddGraphDataFactories(map);
    return PrepareDrawClassFactoryMapSelf(map);
}

int cALGORITHM::PrepareParamExtensionFactoryMap(ParamExtensionFactoryMap& map) {
    InsertFrameworkParamExtensions(map);
    return PrepareParamExtensionFactoryMapSelf(map);
}

int cALGORITHM::PrepareParameterVec() {
    ParamNameRegistries registries;
    PrepareDisplayFunctionsMap(registries.m_DisplayFunctions);
    PrepareScaleFunctionsMapSelf(registries.m_ScaleFunctions);
    // The draw class and extension maps are members that outlive this call. They must be filled
    // before they are copied into registries below, or the reader would not know their names.
    PrepareDrawClassFactoryMap(fDrawClassFactoryMap);
    PrepareMouseDeltaFunctionsMapSelf(registries.m_MouseDeltaFunctions);
    PrepareParamExtensionFactoryMap(fParamExtensionFactoryMap);
    registries.m_DrawClasses = fDrawClassFactoryMap;
    registries.m_ParamExtensions = fParamExtensionFactoryMap;
    return BuildParameterList(registries);
}

// A missing container or an empty result gives kNoParameterXML, while a failed lookup passes on
// its own code.
int cALGORITHM::BuildParameterList(const ParamNameRegistries& registries) {
    if (ResourceContainer() == nullptr) return kNoParameterXML;
    XML::CXMLElement* list = nullptr;
    const int found = GetXMLResource(*this, ZCResKey("ParamXML", kParamXMLResID), list);
    if (found != 0) return found;
    if (list == nullptr) return kNoParameterXML;
    return ReadParametersXML(*list, registries);
}

unsigned long cALGORITHM::PreCalcNumParamsFromXML(const XML::CXMLElement& element) {
    unsigned long count = 0;
    // Counts by the same rule as the loop in ReadParametersXML: a plain parameter is one record,
    // an array as many as its size.
    for (const XML::CXMLElement* child : element.GetSubElements())
        if (child->GetName() == kParameter) count += unsigned(std::max(1, ArraySizeOf(*child)));
    return count;
}

int cALGORITHM::ReadParametersXML(const XML::CXMLElement& element, const ParamNameRegistries& registries) {
    // Filtering removes elements, so it works on a copy and leaves the caller's tree whole.
    // Counting comes after it, so that parameters for other systems take no place.
    XML::CXMLElement list(element);
    XML::FilterTree(&list, XML::FMatchElementAttribNameAndValueOrNone("OS", CQuarviInfo::kOSName));
    sCONTROL_PARAMXML reader(ResourceContainer(), registries);
    fParams.reserve(fParams.size() + PreCalcNumParamsFromXML(list));
    unsigned long counted = 0;
    for (const XML::CXMLElement* child : list.GetSubElements()) {
        if (child->GetName() != kParameter) continue;
        const int arraySize = ArraySizeOf(*child);
        for (int index = 0; index < std::max(1, arraySize); ++index, ++counted)
            appendParameter(list, *child, arraySize, index, reader);
    }
    // Succeeds when the table holds exactly the records added here, which requires it to be empty
    // on entry.
    return counted == fParams.size() ? 0 : -1;
}

void cALGORITHM::appendParameter(const XML::CXMLElement& list, const XML::CXMLElement& child, int arraySize,
                                 int element, sCONTROL_PARAMXML& reader) {
    // One reader serves the whole list, so it is set back to its defaults to keep a record from
    // inheriting values of the one before.
    reader.MembersDefaults();
    sCONTROL_PARAM& param = fParams.emplace_back();
    ZCFixedString<127> parentName;
    if (child.GetAttrib("Parent", parentName))
        if (const XML::CXMLElement* parent = FindNamedChild(list, parentName)) reader.ReadFromXML(parent);
    // Read after the parent, so that the parameter's own attributes are applied on top of the
    // inherited ones.
    reader.ReadFromXML(&child);
    reader.WriteDataToMembers(param);
    if (arraySize == 0) return;
    // The array is entered under its plain name, before the suffix is added, with the index of its
    // first element. The records of an array follow one another, so element n is at that index
    // plus n.
    if (element == 0 && fParamArrays.find(param.m_sName) == fParamArrays.end())
        fParamArrays[param.m_sName] = ZSParamArrayInfo{param.m_sName, fParams.size() - 1, unsigned(arraySize)};
    // An array "Gain" of size 3 gives Gain_0, Gain_1 and Gain_2, and an array of size 1 still gets
    // its _0. The separator is left out when the name is already full.
    if (param.m_sName.size() < param.m_sName.capacity()) param.m_sName << '_';
    param.m_sName << element;
}

} // namespace qrQuarviV12_6_0_140

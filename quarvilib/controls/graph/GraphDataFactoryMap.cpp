/*
 * Maps type names to factories and turns a "DrawClass" element into a finished object.
 * GraphDataFactoryName builds the key, the map supplies the factory, and the new object then reads
 * the element and completes itself. A missing element, type or map entry ends in null before
 * anything is created.
 */
#include "quarvilib/controls/graph/GraphDataFactoryMap.h"

#include <type_traits>

#include "quarvilib/controls/graph/ZCGraphData.h"

namespace qrQuarviV12_6_0_140 {

// The header spells the name type out because it only forward-declares ZCGraphDataBase; this stops
// the build if the two drift apart.
static_assert(std::is_same_v<ZTGraphDataTypeName, ZCGraphDataBase::TypeName>);

namespace {
constexpr const char* kTypeAttribute = "Type";
constexpr const char* kDataTypeAttribute = "DataType";
} // namespace

void AddGraphDataFactories(ZTGraphDataFactoryMap& map) {
    map["GraphData_Point"] = &ZCGraphDataBase::factory<ZCGraphData<ZCPoint2D<short>>>;
    map["GraphData_dPoint"] = &ZCGraphDataBase::factory<ZCGraphData<ZCPoint2D<double>>>;
    map["GraphData_fPoint"] = &ZCGraphDataBase::factory<ZCGraphData<ZCPoint2D<float>>>;
    // Keys are description names, not C++ types: "long" holds int elements here, and "Point" holds
    // short coordinates.
    map["GraphData_long"] = &ZCGraphDataBase::factory<ZCGraphData<int>>;
    map["GraphData_double"] = &ZCGraphDataBase::factory<ZCGraphData<double>>;
    map["GraphData_float"] = &ZCGraphDataBase::factory<ZCGraphData<float>>;
    map["GraphData_char"] = &ZCGraphDataBase::factory<ZCGraphData<char>>;
    AddDrawClassFactories(map);
}

bool GraphDataFactoryName(const XML::CXMLElement* drawClass, ZCGraphDataBase::TypeName& name) {
    if (!drawClass || !drawClass->GetAttrib(kTypeAttribute, name)) return false;
    ZCGraphDataBase::DataTypeName dataType;
    // "Type" GraphData with "DataType" fPoint gives "GraphData_fPoint"; without "DataType" the
    // type alone is the key.
    if (drawClass->GetAttrib(kDataTypeAttribute, dataType)) name << '_' << dataType;
    return true;
}

std::unique_ptr<ZCGraphDataBase> CreateGraphDataFromXML(const ZTGraphDataFactoryMap& map,
                                                        const XML::CXMLElement* drawClass,
                                                        ZTResContainerType*& container) {
    ZCGraphDataBase::TypeName name;
    if (!GraphDataFactoryName(drawClass, name)) return nullptr;
    const auto found = map.find(name);
    if (found == map.end()) return nullptr;
    std::unique_ptr<ZCGraphDataBase> data = found->second(container);
    // Reading comes first, so that FinishCreate works on the described content.
    data->ReadFromXML(drawClass);
    data->FinishCreate();
    return data;
}

} // namespace qrQuarviV12_6_0_140

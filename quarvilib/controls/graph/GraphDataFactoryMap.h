#pragma once
// Creation of graph data by class name.

#include <map>
#include <memory>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

class ZCGraphDataBase;
struct ZTResContainerType;
namespace XML {
class CXMLElement;
}

/** ZCGraphDataBase::TypeName (the map's source checks they agree). */
using ZTGraphDataTypeName = ZCFixedString<127>;

using ZTGraphDataFactory = std::unique_ptr<ZCGraphDataBase> (*)(ZTResContainerType*&);
/** Class names to factories; a name registered again replaces the earlier factory. */
using ZTGraphDataFactoryMap = std::map<ZTGraphDataTypeName, ZTGraphDataFactory>;

/** Registers the plain arrays: "GraphData_Point", "GraphData_dPoint", "GraphData_fPoint",
    "GraphData_long", "GraphData_double", "GraphData_float", "GraphData_char". */
void AddGraphDataFactories(ZTGraphDataFactoryMap& map);
/** Registers the draw classes under their class names: "DrawLineStrip", "DrawLineStripShort",
    "DrawLineStripFloat", "DrawSurroundScope", "DrawPolygon", "DrawGradientPipe",
    "DrawClippedTexture", "DrawColorRect", "DrawLineSeries", "DrawPointSeries", "DrawOvalSeries"
    and "DrawText". AddGraphDataFactories calls it. */
void AddDrawClassFactories(ZTGraphDataFactoryMap& map);

/** The registry key of a "DrawClass" element: its "Type", then "_" and its "DataType" (read as at
    most 31 characters) when present, cut to 127 characters. False without "Type". */
bool GraphDataFactoryName(const XML::CXMLElement* drawClass, ZTGraphDataTypeName& name);

/** The object the element names, read from it and finished; null when it names no registered
    class (or has no "Type"). */
std::unique_ptr<ZCGraphDataBase> CreateGraphDataFromXML(const ZTGraphDataFactoryMap& map,
                                                        const XML::CXMLElement* drawClass,
                                                        ZTResContainerType*& container);

} // namespace qrQuarviV12_6_0_140

/*
 * Fills the class-name map with the twelve draw classes, each under a fixed key that leads to a
 * factory function. CreateGraphDataFromXML later looks up the key it builds from an element's
 * attributes, so changing a string here makes existing descriptions miss their class.
 */
#include "quarvilib/controls/graph/GraphDataFactoryMap.h"
#include "quarvilib/controls/graph/ZCDrawGraph_Areas.h"
#include "quarvilib/controls/graph/ZCDrawGraph_LineStrip.h"
#include "quarvilib/controls/graph/ZCDrawGraph_Series.h"

namespace qrQuarviV12_6_0_140 {

void AddDrawClassFactories(ZTGraphDataFactoryMap& map) {
    // The point type is part of the key, with no underscore: "Type" DrawLineStrip with "DataType"
    // Short asks for "DrawLineStrip_Short", which none of these entries answers.
    map["DrawLineStrip"] = &ZCGraphDataBase::factory<ZCDrawGraph_LineStrip>;
    map["DrawLineStripShort"] = &ZCGraphDataBase::factory<TZCDrawGraph_LineStrip<ZCPoint2D<short>>>;
    map["DrawLineStripFloat"] = &ZCGraphDataBase::factory<TZCDrawGraph_LineStrip<ZCPoint2D<float>>>;
    map["DrawSurroundScope"] = &ZCGraphDataBase::factory<ZCDrawGraph_SurroundScope>;
    map["DrawPolygon"] = &ZCGraphDataBase::factory<ZCDrawGraph_Polygon>;
    map["DrawGradientPipe"] = &ZCGraphDataBase::factory<ZCDrawGraph_GradientPipe>;
    map["DrawClippedTexture"] = &ZCGraphDataBase::factory<ZCDrawGraph_ClippedTexture>;
    map["DrawColorRect"] = &ZCGraphDataBase::factory<ZCDrawGraph_ColorRect>;
    map["DrawLineSeries"] = &ZCGraphDataBase::factory<ZCDrawGraph_LineSeries>;
    map["DrawPointSeries"] = &ZCGraphDataBase::factory<ZCDrawGraph_PointSeries>;
    map["DrawOvalSeries"] = &ZCGraphDataBase::factory<ZCDrawGraph_OvalSeries>;
    map["DrawText"] = &ZCGraphDataBase::factory<ZCDrawGraph_Text>;
}

} // namespace qrQuarviV12_6_0_140

// The graph draw classes of a plug-in's parameter description: any "DrawClass" element created
// through the registry, then drawn into rectangles of every shape (empty, inverted, wide), its
// clone drawn, and written back.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "quarvilib/controls/graph/GraphDataFactoryMap.h"
#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"

namespace {

using namespace qrQuarviV12_6_0_140;

ZTResContainerType* gNoContainer = nullptr;

void draw(ZCGraphDataBase& data) {
    constexpr ZURect<short> kRects[] = {{0, 0, 200, 1000}, {}, {300, 400, 100, 200}, {-32768, -32768, 32767, 32767}};
    qrGS::ZCGraphicStreamBinaryWriter writer(64);
    for (const ZURect<short>& rect : kRects) {
        data.SetDrawableRect(rect);
        data.GetDrawInstructions(writer);
        writer.ClearStream();
    }
    data.GetGraphDataAsGraphicStream(writer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XML::CXMLElement root;
    XML::CXMLTreeBuilder builder(root);
    if (builder.BuildFromSingleBuffer(data, size) != 0) return 0;
    static const ZTGraphDataFactoryMap factories = [] {
        ZTGraphDataFactoryMap map;
        AddGraphDataFactories(map);
        return map;
    }();
    std::unique_ptr<ZCGraphDataBase> graph = CreateGraphDataFromXML(factories, &root, gNoContainer);
    if (!graph) return 0;
    draw(*graph);
    const std::unique_ptr<ZCGraphDataBase> copy = graph->Clone();
    draw(*copy);
    XML::CXMLElement written("DrawClass", "");
    copy->WriteToXML(&written);
    return 0;
}

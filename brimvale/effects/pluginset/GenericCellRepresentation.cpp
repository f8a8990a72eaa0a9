/*
 * Picks the cell set whose name matches exactly and writes it as one page through the XML helper.
 */
#include "brimvale/effects/pluginset/GenericCellRepresentation.h"

#include <cstring>

#include "brimvale/sdk/pluginset/PluginSetFactory.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

tresult writeGenericCellRepresentation(const RepresentationInfo& info, IBStream* stream, const FUID& controllerId,
                                       const char* pluginName, const char* pageName, const GenericCellSets& cells) {
    // Only a view of the caller's arrays, which must stay alive during the call.
    std::span<const RemoteCell> chosen;
    if (std::strcmp(info.name, "Generic 2 Cells") == 0)
        chosen = cells.two;
    else if (std::strcmp(info.name, "Generic 4 Cells") == 0)
        chosen = cells.four;
    else if (std::strcmp(info.name, "Generic 8 Cells") == 0)
        chosen = cells.eight;
    else
        return kResultFalse;
    uint8_t classId[16] = {};
    controllerId.copyBytesTo(classId);
    // Created only once a name has matched, so that other names return before the stream is handed
    // on.
    XmlRepresentationHelper writer(info, PluginSetFactory::kVendor, pluginName, classId, stream);
    // The cells go between startPage and endPage in the span's order; an empty span gives a page
    // without cells.
    writer.startPage(pageName);
    for (const RemoteCell& cell : chosen)
        writer.addCellWithLayer(cell.layerType, cell.parameterId, nullptr, nullptr);
    writer.endPage();
    return kResultOk;
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE

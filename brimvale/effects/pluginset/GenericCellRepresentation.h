#pragma once
// The "Generic 2/4/8 Cells" remote representations of the dynamics effects.

#include <cstdint>
#include <span>

#include "brimvale/sdk/kmx/XmlRepresentationHelper.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** A remote control cell: layer type and parameter id. */
struct RemoteCell {
    int32_t layerType;
    uint32_t parameterId;
};

/** One effect's cells for its 2, 4 and 8 cell representations. */
struct GenericCellSets {
    std::span<const RemoteCell> two, four, eight;
};

/** Writes the representation `info` names, one page of the set's cells, into the stream;
    kResultFalse (nothing written) for a name other than "Generic 2/4/8 Cells". */
tresult writeGenericCellRepresentation(const Kmx::RepresentationInfo& info, IBStream* stream, const FUID& controllerId,
                                       const char* pluginName, const char* pageName, const GenericCellSets& cells);

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE

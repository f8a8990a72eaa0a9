#pragma once
// The class ids of the processors that realise the structural documents, and the parameter
// tables of the controllers made for them by class id.
//
// Smallest form so far: the fixed ids, and a table per id for the controllers that
// createControllerForClass builds; the layer, slot and row controllers with their own tables come
// with the synth's start-up registration, which registers their tables here.

#include <cstdint>

#include "brimvale/base/FUID.h"

namespace Sonvar {

struct ParameterDef;

// Stored in presets under "processor": never change them.
inline constexpr Brimvale::FUID kInstanceProcessorClassId{0x3E7A1C40, 0x6B2D4F11, 0x9C85E2A7, 0x0D41B936};
inline constexpr Brimvale::FUID kSlotProcessorClassId{0x3E7A1C41, 0x6B2D4F11, 0x9C85E2A7, 0x0D41B936};
inline constexpr Brimvale::FUID kLayerProcessorClassId{0x3E7A1C42, 0x6B2D4F11, 0x9C85E2A7, 0x0D41B936};
inline constexpr Brimvale::FUID kProgramProcessorClassId{0x3E7A1C43, 0x6B2D4F11, 0x9C85E2A7, 0x0D41B936};
inline constexpr Brimvale::FUID kBusProcessorClassId{0x3E7A1C44, 0x6B2D4F11, 0x9C85E2A7, 0x0D41B936};
inline constexpr Brimvale::FUID kModulationMatrixRowClassId{0x3E7A1C45, 0x6B2D4F11, 0x9C85E2A7, 0x0D41B936};

/** The table a document controller of `classId` is built from. */
struct DocumentControllerTable {
    const ParameterDef* defs = nullptr;
    int32_t count = 0;
};

/** Registers (or replaces) the table of one of the fixed ids; the rows outlive the registry. */
void registerDocumentControllerTable(const Brimvale::FUID& classId, const ParameterDef* defs, int32_t count);
/** The table of a fixed id: the instance and bus tables are known from the start; the others once
    registered. False for any other id or a table not registered yet. */
bool findDocumentControllerTable(const Brimvale::FUID& classId, DocumentControllerTable& table);

} // namespace Sonvar

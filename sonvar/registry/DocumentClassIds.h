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

// Stored in presets under "processor" and in object paths ("@type:{...}/"): never change them.
inline constexpr Brimvale::FUID kInstanceProcessorClassId{0x65F9A30E, 0xA3B64A7F, 0xAE0694A9, 0x8AD8E8D5};
/** Also the owner id of the slot's component layout. */
inline constexpr Brimvale::FUID kSlotProcessorClassId{0x561B96B4, 0x642B406A, 0x9D27B811, 0xC7D88AAE};
/** Also the owner id of the layer's component layout. */
inline constexpr Brimvale::FUID kLayerProcessorClassId{0xF8C3D047, 0xF7C342BA, 0xAFE30D3A, 0xBA738E2F};
inline constexpr Brimvale::FUID kProgramProcessorClassId{0x391A7CE0, 0xBF98464D, 0x97FED304, 0x2486E1B7};
inline constexpr Brimvale::FUID kBusProcessorClassId{0xAC55885F, 0x71AC4268, 0xB9E8240F, 0xB012CED7};
/** The owner id of the modulation-matrix row's component layout. */
inline constexpr Brimvale::FUID kModulationMatrixRowClassId{0x22A1AE95, 0x917F4FB8, 0xBBE2C4C3, 0x4B209B11};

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

#include "sonvar/registry/DocumentClassIds.h"

#include <array>

#include "sonvar/registry/EngineModuleTables.h"

namespace Sonvar {

namespace {

constexpr std::array<Brimvale::FUID, 5> kTabledClassIds = {kInstanceProcessorClassId, kSlotProcessorClassId,
                                                           kLayerProcessorClassId, kBusProcessorClassId,
                                                           kModulationMatrixRowClassId};

std::array<DocumentControllerTable, kTabledClassIds.size()>& registeredTables() {
    static std::array<DocumentControllerTable, kTabledClassIds.size()> tables{};
    return tables;
}

int32_t tableSlot(const Brimvale::FUID& classId) {
    for (size_t i = 0; i < kTabledClassIds.size(); ++i) {
        if (kTabledClassIds[i] == classId) return int32_t(i);
    }
    return -1;
}

} // namespace

void registerDocumentControllerTable(const Brimvale::FUID& classId, const ParameterDef* defs, int32_t count) {
    if (const int32_t slot = tableSlot(classId); slot >= 0) registeredTables()[size_t(slot)] = {defs, count};
}

bool findDocumentControllerTable(const Brimvale::FUID& classId, DocumentControllerTable& table) {
    const int32_t slot = tableSlot(classId);
    if (slot < 0) return false;
    table = registeredTables()[size_t(slot)];
    if (table.defs == nullptr && classId == kInstanceProcessorClassId)
        table = {instanceParameterTable().rows, instanceParameterTable().count};
    if (table.defs == nullptr && classId == kBusProcessorClassId)
        table = {busParameterTable().rows, busParameterTable().count};
    return table.defs != nullptr;
}

} // namespace Sonvar

#include "sonvar/voice/ZoneManager.h"

#include <algorithm>

#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/MidiModuleProcessor.h"

namespace Sonvar {

namespace {

template <class T> bool zoneManagerHolds(const std::vector<T*>& list, const void* element) {
    return std::find(list.begin(), list.end(), element) != list.end();
}

} // namespace

ZoneManager::~ZoneManager() {
    for (MidiModuleProcessor* module : modules_) module->release();
    for (MidiModuleProcessor* module : routing_) module->release();
    for (BusProcessor* bus : busses_) bus->release();
}

void ZoneManager::registerMidiModule(MidiModuleProcessor* module) {
    if (zoneManagerHolds(registered_, module)) return;
    registered_.push_back(module);
    if (registered_.size() == 1 && module->getKeyTable() == nullptr) delete module->setKeyTable(new KeyZoneTable);
    rebuild_ = true;
}

void ZoneManager::unregisterMidiModule(MidiModuleProcessor* module) {
    auto found = std::find(registered_.begin(), registered_.end(), module);
    if (found == registered_.end()) return;
    registered_.erase(found);
    KeyZoneTable* table = module->setKeyTable(nullptr);
    if (table != nullptr && !registered_.empty() && registered_.front()->getKeyTable() == nullptr)
        registered_.front()->setKeyTable(table);
    else
        delete table;
    rebuild_ = true;
}

void ZoneManager::addMidiModule(MidiModuleProcessor* module) {
    if (zoneManagerHolds(modules_, module)) return;
    module->retain();
    modules_.push_back(module);
    module->setRegistered(true);
    module->attachedToZoneManager();
}

void ZoneManager::addRoutingModule(MidiModuleProcessor* module) {
    if (zoneManagerHolds(routing_, module)) return;
    module->retain();
    routing_.push_back(module);
    module->attachedToZoneManager();
}

void ZoneManager::addBus(BusProcessor* bus) {
    if (zoneManagerHolds(busses_, bus)) return;
    bus->retain();
    busses_.push_back(bus);
}

bool ZoneManager::isListed(const ModuleProcessor* processor) const {
    return zoneManagerHolds(modules_, processor) || zoneManagerHolds(busses_, processor);
}

bool ZoneManager::isRoutingModule(const MidiModuleProcessor* module) const {
    return zoneManagerHolds(routing_, module);
}

} // namespace Sonvar

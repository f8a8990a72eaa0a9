#include "sonvar/registry/VintarroProcessor.h"

#include <cmath>

#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/ComponentLayout.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/LayerProcessor.h"
#include "sonvar/core/MidiModuleProcessor.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/effects/ChorusFlangerModule.h"
#include "sonvar/effects/ResonatorModule.h"
#include "sonvar/effects/VintageEnsembleModule.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "sonvar/registry/LayerSlotLayouts.h"
#include "sonvar/registry/PhraseModuleTables.h"
#include "sonvar/registry/SynthParameterIds.h"
#include "sonvar/registry/VintarroParameterConversion.h"
#include "sonvar/voice/SynthZoneProcessor.h"
#include "sonvar/voice/ZoneProcessor.h"

namespace Sonvar {

namespace {

// The inserts' parameters switched by the modulation-effect type.
constexpr int32_t kEnsembleEnable = 15;
constexpr int32_t kChorusFlangerType = 1;
constexpr int32_t kChorusFlangerEnable = 16;
constexpr int32_t kEnsembleType = 2;

/** Ids whose last value the conversion reads back, by cache slot. */
constexpr int32_t kCachedIdList[] = {
    SynthParam::kOscType[0], SynthParam::kOscWave[0], SynthParam::kOscType[1], SynthParam::kOscWave[1],
    SynthParam::kOscType[2], SynthParam::kOscWave[2], SynthParam::kModFxEnable, SynthParam::kModFxType,
    SynthParam::kArpCtrlPolarity[0], SynthParam::kArpCtrlPolarity[1], SynthParam::kArpCtrlPolarity[2],
};

bool isArpControllerPolarity(int32_t id) {
    return id >= SynthParam::kArpCtrlPolarity[0] && id <= SynthParam::kArpCtrlPolarity[2];
}

double normalizedBy(const ParameterDef* def, double plain) {
    return def != nullptr && def->type != nullptr ? def->type->toNormalized(plain) : plain;
}

} // namespace

VintarroProcessor::VintarroProcessor()
    : zoneLayout_(&OrbinZoneProcessor::layout()),
      layerLayout_(&layerComponentLayout()),
      resonatorTable_(&resonatorParameterTable()),
      monoLfoTable_(&monoLfoParameterTable()),
      chorusFlangerTable_(&chorusFlangerParameterTable()) {}

int32_t VintarroProcessor::process(BlockContext&) {
    return 0;
}

int32_t VintarroProcessor::cacheSlot(int32_t id) {
    for (int32_t slot = 0; slot < kCachedIds; ++slot) {
        if (kCachedIdList[slot] == id) return slot;
    }
    return -1;
}

void VintarroProcessor::keep(int32_t id, double value) {
    if (const int32_t slot = cacheSlot(id); slot >= 0) cache_[slot].store(value, std::memory_order_relaxed);
}

void VintarroProcessor::setParameterValue(int32_t parameterId, double value) {
    if (isArpControllerPolarity(parameterId)) {
        keep(parameterId, value);
        return;
    }
    applyVintarroParameter(*this, parameterId, value);
}

void VintarroProcessor::scheduleParameterChange(Engine& engine, int32_t parameterId, int64_t position,
                                                int32_t /*origin*/, double value) {
    if (!isArpControllerPolarity(parameterId)) keep(parameterId, value);
    if (engine_ == nullptr) engine_ = &engine;
    if (!applyVintarroParameter(*this, parameterId, value)) engine.applyPlugParameter(parameterId, position, value);
}

double VintarroProcessor::getPlugValue(int32_t id) {
    const int32_t slot = cacheSlot(id);
    return slot >= 0 ? cache_[slot].load(std::memory_order_relaxed) : 0.0;
}

// Finding the targets

Engine* VintarroProcessor::findEngine() {
    if (engine_ == nullptr) engine_ = engine();
    return engine_;
}

LayerProcessor* VintarroProcessor::program() {
    Engine* found = findEngine();
    auto* instance = found != nullptr ? dynamic_cast<InstanceProcessor*>(found->activeRootProcessor()) : nullptr;
    SlotProcessor* slot = instance != nullptr ? instance->getChildProcessor(0) : nullptr;
    return slot != nullptr ? dynamic_cast<LayerProcessor*>(slot->getCurrentProgramProcessor()) : nullptr;
}

BusProcessor* VintarroProcessor::firstBus() {
    LayerProcessor* layer = program();
    return layer != nullptr ? layer->getBusProcessor(0) : nullptr;
}

void VintarroProcessor::deliver(ModuleProcessor* target, int32_t id, double value) {
    if (target == nullptr || engine_ == nullptr) return;
    target->scheduleParameterChange(*engine_, id, engine_->position(), 0, value);
    engine_->postOutputParameterChange(target, id, 0, value);
}

// Writes

void VintarroProcessor::setZonePlain(int32_t component, int32_t id, double plain) {
    const int32_t combined = component << 16 | id;
    setZoneNormalized(component, id, normalizedBy(zoneLayout_->findParameter(combined), plain));
}

void VintarroProcessor::setZoneNormalized(int32_t component, int32_t id, double value) {
    LayerProcessor* layer = program();
    deliver(layer != nullptr ? layer->getZoneProcessor(0) : nullptr, component << 16 | id, value);
}

void VintarroProcessor::setInstanceNormalized(int32_t id, double value) {
    Engine* found = findEngine();
    deliver(found != nullptr ? dynamic_cast<InstanceProcessor*>(found->activeRootProcessor()) : nullptr, id, value);
}

void VintarroProcessor::setLayerPlain(int32_t component, int32_t id, double plain) {
    const int32_t combined = component << 16 | id;
    deliver(program(), combined, normalizedBy(layerLayout_->findParameter(combined), plain));
}

void VintarroProcessor::setResonatorPlain(int32_t id, double plain) {
    BusProcessor* bus = firstBus();
    if (bus == nullptr) return;
    for (int32_t i = 0; EffectModuleProcessor* insert = bus->getModuleProcessor(i); ++i) {
        if (dynamic_cast<ResonatorProcessor*>(insert) == nullptr) continue;
        deliver(insert, id, normalizedBy(resonatorTable_->find(id), plain));
        return;
    }
}

void VintarroProcessor::setMonoLfoPlain(int32_t index, int32_t id, double plain) {
    LayerProcessor* layer = program();
    ModuleProcessor* lfo = layer != nullptr ? layer->getActiveMidiModule(index + 1) : nullptr;
    deliver(lfo, id, normalizedBy(monoLfoTable_->find(id), plain));
}

void VintarroProcessor::applyModFxType(int32_t type) {
    if (type < 0) type = int32_t(std::lround(2 * getPlugValue(SynthParam::kModFxType)));
    const bool enabled = getPlugValue(SynthParam::kModFxEnable) >= 0.5;
    BusProcessor* bus = firstBus();
    if (bus == nullptr) return;
    for (int32_t i = 0; EffectModuleProcessor* insert = bus->getModuleProcessor(i); ++i) {
        if (dynamic_cast<VintageEnsembleProcessor*>(insert) != nullptr) {
            deliver(insert, kEnsembleEnable, enabled && type == kEnsembleType ? 1.0 : 0.0);
        } else if (dynamic_cast<ChorusFlangerProcessor*>(insert) != nullptr) {
            if (type != kEnsembleType)
                deliver(insert, kChorusFlangerType, normalizedBy(chorusFlangerTable_->find(kChorusFlangerType), type));
            deliver(insert, kChorusFlangerEnable, enabled && type != kEnsembleType ? 1.0 : 0.0);
        }
    }
}

} // namespace Sonvar

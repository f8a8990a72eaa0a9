#include "Model/Effects/EffectMediator.h"

#include <algorithm>
#include <typeinfo>

#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/Project/TrackTemplate.h"
#include "Sonnery/Buses/SNBus.h"

namespace tonaro {

namespace {

constexpr uint32_t kStripSlot = 0;
constexpr uint32_t kEqSlot = 1;

bool hasEffectOfClass(const SNBus& bus, const std::type_info& type) {
    for (uint16_t i = 0; i < bus.getEffectCount(); ++i)
        if (const std::type_info* t = bus.getEffectClassAtIndex(i); t && *t == type) return true;
    return false;
}

} // namespace

std::shared_ptr<SNEffectTemplate> EffectMediator::getDefaultEffectOfType(const SNEffectTemplate& like) {
    auto effect = like.copy();
    effect->setChannels(2);
    return effect;
}

std::string EffectMediator::getNameOfEffect(const SNEffectTemplate& /*effect*/) {
    return {};
}

void EffectMediator::addEffect(std::shared_ptr<SNEffectTemplate> effect, uint32_t index, SNBus* bus, bool replace) {
    if (!effect || !bus) return;
    const auto slot = static_cast<uint16_t>(std::min<uint32_t>(index, UINT16_MAX));
    bus->setEffect(std::move(effect), slot, replace && slot < bus->getEffectCount());
}

void EffectMediator::addDefaultInsertsForTrack(TrackTemplate* track) {
    SNBus* bus = track ? track->bus().get() : nullptr;
    if (!bus || hasEffectOfClass(*bus, typeid(SNBrimvaleChannelStrip)) ||
        hasEffectOfClass(*bus, typeid(SNBrimvaleVeritone)))
        return;
    auto strip = getDefaultEffectOfType<SNBrimvaleChannelStrip>();
    strip->setEnabled(false);
    addEffect(strip, kStripSlot, bus, false);
    auto eq = getDefaultEffectOfType<SNBrimvaleVeritone>();
    eq->setEnabled(false);
    addEffect(eq, kEqSlot, bus, false);
}

} // namespace tonaro

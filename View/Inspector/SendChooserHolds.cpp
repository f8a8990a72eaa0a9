/*
 * Counts holds per bus, so overlapping choosers on one send bus keep it alive until the last of
 * them releases it.
 */
#include "View/Inspector/SendChooserHolds.h"

#include "Model/Audio/AudioController.h"
#include "Model/Effects/EffectMediator.h"
#include "Sonnery/Buses/SNBus.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

void SendChooserHolds::hold(const std::shared_ptr<SNBus>& bus) {
    if (!bus) return;
    std::lock_guard guard(lock_);
    ++holds_[bus.get()];
}

void SendChooserHolds::release(const std::shared_ptr<SNBus>& bus) {
    if (!bus) return;
    {
        std::lock_guard guard(lock_);
        const auto it = holds_.find(bus.get());
        // A release without a matching hold ends here and never reaches the bus removal.
        if (it == holds_.end()) return;
        if (--it->second > 0) return;
        holds_.erase(it);
    }
    // Runs after the guard's scope: std::mutex is not recursive, so a call from the removal back
    // into this class would otherwise deadlock.
    if (bus->getEffectCount() > 0 || !AudioController::sharedInstance().isSendBus(bus.get())) return;
    // Removes the bus and moves the lanes of the send buses after it down a place.
    EffectMediator::deleteEffectAtIndex(0, bus.get());
    platform::post("trackEffectChanged");
}

int SendChooserHolds::holdsOf(const SNBus* bus) const {
    std::lock_guard guard(lock_);
    const auto it = holds_.find(bus);
    return it == holds_.end() ? 0 : it->second;
}

} // namespace tonaro

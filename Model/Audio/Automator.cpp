#include "Model/Audio/Automator.h"

#include <atomic>

namespace tonaro {

namespace {

std::atomic<Automator*> gTestInstance{nullptr};

} // namespace

Automator& Automator::sharedInstance() {
    if (Automator* replaced = gTestInstance.load(std::memory_order_acquire)) return *replaced;
    static Automator* instance = new Automator(); // lives for the process
    return *instance;
}

void Automator::setSharedInstanceForTesting(Automator* instance) {
    gTestInstance.store(instance, std::memory_order_release);
}

} // namespace tonaro

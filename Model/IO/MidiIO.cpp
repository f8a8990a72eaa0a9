#include "Model/IO/MidiIO.h"

#include <atomic>

namespace tonaro {

namespace {

std::atomic<MidiIO*> gTestInstance{nullptr};

} // namespace

MidiIO& MidiIO::sharedInstance() {
    if (MidiIO* replaced = gTestInstance.load(std::memory_order_acquire)) return *replaced;
    static MidiIO* instance = new MidiIO(); // lives for the process
    return *instance;
}

void MidiIO::setSharedInstanceForTesting(MidiIO* instance) {
    gTestInstance.store(instance, std::memory_order_release);
}

} // namespace tonaro

/*
 * Keeps a process-wide flag that starts as kAppSide and is cleared by initModule, so ready is true
 * from the start when kAppSide is false.
 */
#include "brimvale/effects/beatloom/BeatloomModule.h"

#include <atomic>

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

namespace {

std::atomic<bool> notReady{kAppSide};
void* bundleHandle = nullptr;

} // namespace

int32_t BeatloomModule::initModule(void* bundle) {
    // A null bundle leaves an earlier handle in place.
    if (bundle != nullptr) {
        bundleHandle = bundle;
    }
    notReady.store(false);
    return 1;
}

bool BeatloomModule::ready() {
    return !notReady.load();
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE

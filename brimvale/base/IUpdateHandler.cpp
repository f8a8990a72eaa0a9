/*
 * Holds the process-wide handler in one atomic pointer; no reference is taken, so the handler must
 * stay alive until it is cleared.
 */
#include "brimvale/base/IUpdateHandler.h"

#include <atomic>

namespace Brimvale {

namespace {

std::atomic<IUpdateHandler*> gHandler{nullptr};

} // namespace

IUpdateHandler* globalUpdateHandler() {
    return gHandler.load(std::memory_order_acquire);
}

bool installGlobalUpdateHandler(IUpdateHandler* handler) {
    IUpdateHandler* expected = nullptr;
    // Of two threads installing at once, one wins and the other gets false.
    return handler != nullptr &&
           gHandler.compare_exchange_strong(expected, handler, std::memory_order_acq_rel);
}

void clearGlobalUpdateHandler(IUpdateHandler* handler) {
    IUpdateHandler* expected = handler;
    if (handler != nullptr) gHandler.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

} // namespace Brimvale

/*
 * Forwards to a std::recursive_mutex: lock waits, while trylock answers at once.
 */
#include "brimvale/base/FLock.h"

namespace Brimvale::Base::Thread {

FLock::FLock(const char* /*name*/) {}

void FLock::lock() {
    mutex_.lock();
}

void FLock::unlock() {
    mutex_.unlock();
}

bool FLock::trylock() {
    return mutex_.try_lock();
}

} // namespace Brimvale::Base::Thread

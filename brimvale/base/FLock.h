#pragma once
// The recursive lock of the base library.

#include <mutex>

#include "brimvale/base/ILock.h"

namespace Brimvale::Base::Thread {

/** A recursive mutex: the holding thread may lock again and unlocks as often. */
class FLock final : public ILock {
public:
    /** `name` is a debugging label and is not stored. */
    explicit FLock(const char* name = "FLock");
    FLock(const FLock&) = delete;
    FLock& operator=(const FLock&) = delete;

    void lock() override;
    void unlock() override;
    bool trylock() override;

private:
    std::recursive_mutex mutex_;
};

} // namespace Brimvale::Base::Thread

#pragma once
// The framework's always-present recursive mutex.

#include "quarvilib/foundation/threads/ThreadMutexInited.h"

namespace qrQuarviV12_6_0_140::qrThread {

/** A recursive mutex created with the object and released with it. */
class ThreadMutex final : public ThreadMutexInited {
public:
    ThreadMutex() { init(); }
};

} // namespace qrQuarviV12_6_0_140::qrThread

#pragma once
// Holds an algorithm's parameter lock (recursive) for a scope.
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

/** Nothing is locked without an algorithm. */
class ZCParamLockScope {
public:
    explicit ZCParamLockScope(cALGORITHM* algorithm)
        : fLock(algorithm != nullptr ? &algorithm->ParamLock() : nullptr) {
        if (fLock != nullptr) fLock->obtain();
    }
    ~ZCParamLockScope() {
        if (fLock != nullptr) fLock->release();
    }
    ZCParamLockScope(const ZCParamLockScope&) = delete;
    ZCParamLockScope& operator=(const ZCParamLockScope&) = delete;

private:
    qrThread::ThreadMutex* fLock;
};

} // namespace qrQuarviV12_6_0_140

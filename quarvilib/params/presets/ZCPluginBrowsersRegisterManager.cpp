#include "quarvilib/params/presets/ZCPluginBrowsersRegisterManager.h"

#include <mutex>
#include <thread>

#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

// The register lock is never held while waiting for a parameter lock, since a function run under
// a parameter lock may register or unregister (and so takes the register lock after it).

void ZCPluginBrowsersRegisterManager::RegisterAlgToBrowsers(cALGORITHM* alg) {
    std::unique_lock exclusive(fLock);
    fAlgorithms.insert(alg);
}

void ZCPluginBrowsersRegisterManager::UnregisterAlgToBrowsers(cALGORITHM* alg) {
    {
        std::unique_lock exclusive(fLock);
        if (fAlgorithms.erase(alg) == 0) return;
    }
    // A function that began before the erase holds the parameter lock: wait for its end.
    alg->ParamLock().obtain();
    alg->ParamLock().release();
}

bool ZCPluginBrowsersRegisterManager::LockRegistered(cALGORITHM* alg) {
    for (;;) {
        {
            std::shared_lock shared(fLock);
            if (!FindRegisterAlgToBrowsers_NoLock(alg)) return false;
            if (alg->ParamLock().tryobtain()) return true;
        }
        std::this_thread::yield();
    }
}

int64_t ZCPluginBrowsersRegisterManager::ExucuteFuncWithLocks(cALGORITHM* alg, const std::function<int64_t()>& function) {
    if (!function || !LockRegistered(alg)) return 0;
    int64_t result = 0;
    try {
        result = function();
    } catch (...) {
        alg->ParamLock().release();
        throw;
    }
    alg->ParamLock().release();
    return result;
}

} // namespace qrQuarviV12_6_0_140

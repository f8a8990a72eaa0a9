#include "quarvilib/params/presets/ZCPluginBrowsersRegisterManager.h"

#include <mutex>

#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

void ZCPluginBrowsersRegisterManager::RegisterAlgToBrowsers(cALGORITHM* alg) {
    {
        std::shared_lock shared(fLock);
        if (FindRegisterAlgToBrowsers_NoLock(alg)) return;
    }
    std::unique_lock exclusive(fLock);
    alg->ParamLock().obtain();
    fAlgorithms.insert(alg);
    alg->ParamLock().release();
}

void ZCPluginBrowsersRegisterManager::UnregisterAlgToBrowsers(cALGORITHM* alg) {
    {
        std::shared_lock shared(fLock);
        if (!FindRegisterAlgToBrowsers_NoLock(alg)) return;
    }
    std::unique_lock exclusive(fLock);
    alg->ParamLock().obtain();
    fAlgorithms.erase(alg);
    alg->ParamLock().release();
}

int64_t ZCPluginBrowsersRegisterManager::ExucuteFuncWithLocks(cALGORITHM* alg, const std::function<int64_t()>& function) {
    if (!function) return 0;
    std::shared_lock shared(fLock);
    if (!FindRegisterAlgToBrowsers_NoLock(alg)) return 0;
    alg->ParamLock().obtain();
    shared.unlock();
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

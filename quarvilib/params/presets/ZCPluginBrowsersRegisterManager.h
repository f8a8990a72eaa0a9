#pragma once
// The algorithms registered with the preset browsers, and functions run on one of them under
// its parameter lock.
#include <cstdint>
#include <functional>
#include <shared_mutex>
#include <unordered_set>

namespace qrQuarviV12_6_0_140 {
class cALGORITHM;

/** Lookups share the register lock, changes take it alone; lock order: register lock, then the
    algorithm's parameter lock. Does not own the algorithms. */
class ZCPluginBrowsersRegisterManager {
public:
    void RegisterAlgToBrowsers(cALGORITHM* alg);
    void UnregisterAlgToBrowsers(cALGORITHM* alg);
    /** The caller holds the register lock. */
    bool FindRegisterAlgToBrowsers_NoLock(cALGORITHM* alg) const { return fAlgorithms.count(alg) != 0; }
    /** The function's result under the algorithm's parameter lock (the register lock released
        first, so the function may register or unregister); 0 for an unregistered algorithm or
        an empty function. */
    int64_t ExucuteFuncWithLocks(cALGORITHM* alg, const std::function<int64_t()>& function);

private:
    std::shared_mutex fLock;
    std::unordered_set<cALGORITHM*> fAlgorithms;
};

} // namespace qrQuarviV12_6_0_140

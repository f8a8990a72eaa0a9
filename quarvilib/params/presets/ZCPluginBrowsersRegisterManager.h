#pragma once
// The algorithms registered with the preset browsers, and functions run on one of them under
// its parameter lock.
#include <cstdint>
#include <functional>
#include <shared_mutex>
#include <unordered_set>

namespace qrQuarviV12_6_0_140 {
class cALGORITHM;

/** Lookups share the register lock, changes take it alone. The register lock is never held
    while waiting for a parameter lock (only tried under it), so a thread may change the register
    while it holds a parameter lock. Does not own the algorithms. */
class ZCPluginBrowsersRegisterManager {
public:
    void RegisterAlgToBrowsers(cALGORITHM* alg);
    void UnregisterAlgToBrowsers(cALGORITHM* alg);
    /** The caller holds the register lock. */
    bool FindRegisterAlgToBrowsers_NoLock(cALGORITHM* alg) const { return fAlgorithms.count(alg) != 0; }
    /** The function's result under the algorithm's parameter lock (the register lock released
        first, so the function may register or unregister); 0 for an unregistered algorithm or
        an empty function. Unregistering waits for a function that runs on the algorithm. */
    int64_t ExucuteFuncWithLocks(cALGORITHM* alg, const std::function<int64_t()>& function);

private:
    /** Takes the algorithm's parameter lock while it is registered: false once it is not. */
    bool LockRegistered(cALGORITHM* alg);

    std::shared_mutex fLock;
    std::unordered_set<cALGORITHM*> fAlgorithms;
};

} // namespace qrQuarviV12_6_0_140

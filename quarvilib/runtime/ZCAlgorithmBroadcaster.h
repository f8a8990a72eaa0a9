#pragma once
// The algorithm's notification list, in the smallest form creation and the side chain need.
#include <algorithm>
#include <vector>

namespace qrQuarviV12_6_0_140 {

/** Told about an algorithm's changes. */
class ZCAlgorithmListener {
public:
    virtual ~ZCAlgorithmListener() = default;
    virtual void ActiveSideChainChanged(bool active) { (void)active; }
    /** The preset of the setup no longer matches what was loaded. */
    virtual void PresetModified(int setup) { (void)setup; }
};

/** Listeners are not owned and are told in the order they were added. */
class ZCAlgorithmBroadcaster {
public:
    void AddListener(ZCAlgorithmListener* listener) { fListeners.push_back(listener); }
    void RemoveListener(ZCAlgorithmListener* listener) { std::erase(fListeners, listener); }
    const std::vector<ZCAlgorithmListener*>& GetListeners() const { return fListeners; }
    void ActiveSideChainChanged(bool active) {
        for (ZCAlgorithmListener* listener : fListeners) listener->ActiveSideChainChanged(active);
    }
    void PresetModified(int setup) {
        for (ZCAlgorithmListener* listener : fListeners) listener->PresetModified(setup);
    }

private:
    std::vector<ZCAlgorithmListener*> fListeners;
};

} // namespace qrQuarviV12_6_0_140

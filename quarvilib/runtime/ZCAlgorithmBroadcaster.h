#pragma once
// The algorithm's notification list and the interface of its listeners.
// Main thread: GUIs join and leave it there, and the algorithm notifies from its main-thread
// operations (preset loads, setup switches).
#include <algorithm>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"
#include "quarvilib/params/EPluginSetup.h"

namespace qrQuarviV12_6_0_140 {

namespace Preset {
class CPresetInfo;
}

/** Told about an algorithm's presets, setups and side chain; every default does nothing. */
class ZCAlgorithmListener {
public:
    virtual ~ZCAlgorithmListener() = default;
    virtual void PresetLoaded(const Preset::CPresetInfo& info) { (void)info; }
    /** The preset of the setup no longer matches what was loaded. */
    virtual void PresetModified(EPluginSetup setup) { (void)setup; }
    virtual void ActiveSetupChanged(EPluginSetup setup) { (void)setup; }
    virtual void ActiveSideChainChanged(bool active) { (void)active; }
    virtual void SetupTitleChanged(EPluginSetup setup) { (void)setup; }
    virtual void SetupTitleChangedWithString(EPluginSetup setup, const ZCFixedStringBase& title) {
        (void)setup;
        (void)title;
    }
};

/** Listeners are not owned, stay until they remove themselves, and are told in the order they
    were added. */
class ZCAlgorithmBroadcaster {
public:
    ZCAlgorithmBroadcaster() = default;
    ~ZCAlgorithmBroadcaster() { fListeners.clear(); }
    ZCAlgorithmBroadcaster(const ZCAlgorithmBroadcaster&) = delete;
    ZCAlgorithmBroadcaster& operator=(const ZCAlgorithmBroadcaster&) = delete;

    void AddListener(ZCAlgorithmListener* listener) { fListeners.push_back(listener); }
    void RemoveListener(ZCAlgorithmListener* listener) { std::erase(fListeners, listener); }
    const std::vector<ZCAlgorithmListener*>& GetListeners() const { return fListeners; }

    void PresetLoaded(const Preset::CPresetInfo& info) {
        for (ZCAlgorithmListener* listener : fListeners) listener->PresetLoaded(info);
    }
    void PresetModified(EPluginSetup setup) {
        for (ZCAlgorithmListener* listener : fListeners) listener->PresetModified(setup);
    }
    /** Each listener hears SetupTitleChangedWithString. */
    void SetupTitleChanged(EPluginSetup setup, const ZCFixedStringBase& title) {
        for (ZCAlgorithmListener* listener : fListeners) listener->SetupTitleChangedWithString(setup, title);
    }
    void ActiveSetupChanged(EPluginSetup setup) {
        for (ZCAlgorithmListener* listener : fListeners) listener->ActiveSetupChanged(setup);
    }
    void ActiveSideChainChanged(bool active) {
        for (ZCAlgorithmListener* listener : fListeners) listener->ActiveSideChainChanged(active);
    }

private:
    std::vector<ZCAlgorithmListener*> fListeners;
};

} // namespace qrQuarviV12_6_0_140

#pragma once
// The view controller of one shell plug-in instance: it creates and owns the instance's audio unit,
// and its view is the host view that shows the unit's plug-in view.
// Main thread; the last owner may let go of it on any thread.
#include <memory>
#include <utility>

#include "hostrel/host/HostrelExport.h"
#include "platform/AudioUnit.h"

class CZSAUv3IOSView;

namespace tonaro {

class QuarviAudioUnit;

class HOSTREL_API AudioUnitViewController : public platform::AUViewController {
public:
    static constexpr double kPreferredWidth = 1024;
    static constexpr double kPreferredHeight = 335;

    AudioUnitViewController();
    /** Any thread. The host view goes first, on the main thread (it removes the plug-in view),
        then the unit. */
    ~AudioUnitViewController() override;

    /** The new unit, also kept in `audioUnit`; null (with the unit's code in `error`) when it fails.
        The host view gets the unit on the main queue. */
    std::shared_ptr<QuarviAudioUnit> createAudioUnitWithComponentDescription(
        const platform::AudioComponentDescription& description, platform::OSStatus* error = nullptr);
    std::pair<double, double> preferredContentSize() const override { return {kPreferredWidth, kPreferredHeight}; }

    /** The host view over the controller's view, loaded on first use. Main thread. */
    CZSAUv3IOSView& hostView();
    bool isViewLoaded() const { return hostView_ != nullptr; }
    /** Queues handing `audioUnit` to the host view on the main queue. */
    void connectViewWithAU();

    std::shared_ptr<QuarviAudioUnit> audioUnit;

private:
    void loadView();
    void viewDidLoad();

    std::unique_ptr<CZSAUv3IOSView> hostView_;
    /** Queued work runs only while this lives. */
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tonaro

/*
 * Creates an audio unit and joins it to a host view that is loaded on first use. Unit and view may
 * come in either order, as both paths queue the same hand-over on the main queue.
 */
#include "hostrel/audiounit/AudioUnitViewController.h"

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/graphics/CZSAUv3IOSView.h"
#include "platform/Dispatch.h"
#include "platform/OverlayHost.h"

namespace tonaro {

AudioUnitViewController::AudioUnitViewController() = default;

AudioUnitViewController::~AudioUnitViewController() {
    // Queued work and the host view are the main thread's: they end there, before the unit goes
    // (whose teardown hands its graphics view to the main thread as well).
    platform::runOnMainWithoutDeadlocking([this] {
        // Reset on the main thread, where the queued blocks run, so a block has either finished or
        // finds the pointer expired.
        alive_.reset();
        hostView_.reset();
    });
    audioUnit.reset();
}

std::shared_ptr<QuarviAudioUnit> AudioUnitViewController::createAudioUnitWithComponentDescription(
    const platform::AudioComponentDescription& description, platform::OSStatus* error) {
    audioUnit = QuarviAudioUnit::create(description, error);
    connectViewWithAU();
    return audioUnit;
}

CZSAUv3IOSView& AudioUnitViewController::hostView() {
    if (!hostView_) {
        // loadView sets hostView_ before viewDidLoad queues the hand-over, whose call of
        // hostView() then does not load again.
        loadView();
        viewDidLoad();
    }
    return *hostView_;
}

void AudioUnitViewController::loadView() {
    const std::shared_ptr<platform::OverlayView> layer = view();
    if (const AUViewController* parent = parentViewController())
        layer->setFrame(const_cast<AUViewController*>(parent)->view()->frame());
    hostView_ = std::make_unique<CZSAUv3IOSView>(layer);
}

void AudioUnitViewController::viewDidLoad() {
    if (audioUnit) connectViewWithAU();
}

void AudioUnitViewController::connectViewWithAU() {
    platform::DispatchQueue::main().async([this, weak = std::weak_ptr<bool>(alive_)] {
        if (weak.expired()) return;
        // Reads audioUnit when the block runs, so the unit created last is the one shown, or null
        // after a failed creation.
        hostView().setAudioUnit(audioUnit.get());
    });
}

} // namespace tonaro

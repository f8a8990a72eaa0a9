// The synth library's build of the plug-in SDK comes first (see the entry header).
#include "sonvar/registry/SynthelleEntry.h"

#include "Libraries/Synthelle/IAudioFxLib.h"

#include <atomic>

#include "Sonnery/Sonnery.h"

namespace tonaro {
namespace {

std::atomic<bool> gInitDone{false};
std::atomic<bool> gExitDone{false};

// Through the root's lifeline: a root being freed is never read, and waits for this read.
bool engineIsIdle() {
    bool idle = true;
    Sonnery::withCurrentRoot([&idle](Sonnery& root) { idle = root.idle(); });
    return idle;
}

} // namespace

IAudioFxLib& IAudioFxLib::sharedInstance() {
    static auto* library = new IAudioFxLib(); // lives for the run: synths die on other threads at exit
    return *library;
}

IAudioFxLib::IAudioFxLib() : uiQueue_("IAudioFxUIQueue", platform::LockKind::kLeafQueue), audioQueue_("IAudioFxAudioQueue") {}

void IAudioFxLib::globalInit() {
    if (gInitDone.exchange(true)) return;
    uiQueue_.sync([] { Brimvale::Synthelle::audioFxInit(); });
    startIdleTimer();
}

void IAudioFxLib::startIdleTimer() {
    if (idleTimer_ || exited()) return;
    idleTimer_ =
        uiQueue_.timer(platform::Seconds(kIdleIntervalSeconds), platform::Seconds(kIdleIntervalSeconds),
                       platform::Seconds(kIdleLeewaySeconds), [this] {
                           const uint64_t retired = Brimvale::Synthelle::audioFxRetiredVersions();
                           if (idleTick(engineIsIdle(), retired)) Brimvale::Synthelle::audioFxIdle();
                       });
}

Brimvale::Kmx::SynthSide::IAudioFx* IAudioFxLib::createEffect() {
    if (effectFactory_) return effectFactory_();
    return Brimvale::Synthelle::audioFxCreateEffect(Brimvale::Synthelle::kSynthClassName);
}

void IAudioFxLib::deleteEffect(Brimvale::Kmx::SynthSide::IAudioFx* fx) {
    Brimvale::Synthelle::audioFxDeleteEffect(fx);
}

void IAudioFxLib::setEffectFactory(EffectFactory factory) {
    effectFactory_ = std::move(factory);
}

bool IAudioFxLib::idleTick(bool engineIdle, uint64_t retiredVersions) {
    const bool runIdle = !(engineIdle && engineWasIdle_) || retiredVersions != retiredAtLastIdle_;
    engineWasIdle_ = engineIdle;
    if (runIdle) retiredAtLastIdle_ = retiredVersions;
    return runIdle;
}

void IAudioFxLib::stopIdleTimer() {
    if (!idleTimer_) return;
    idleTimer_->cancel();
    idleTimer_.reset();
}

bool IAudioFxLib::exited() {
    return gExitDone.load();
}

void IAudioFxLib::globalExit() {
    if (gExitDone.exchange(true)) return;
    stopIdleTimer();
    uiQueue_.sync([] { Brimvale::Synthelle::audioFxExit(); });
}

} // namespace tonaro

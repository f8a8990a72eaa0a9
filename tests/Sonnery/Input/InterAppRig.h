#pragma once
// A root whose recorder logs the inputs it receives, with an inter-app host that lists a
// published generator, instrument and effect.

#include <memory>

#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/Sonnery.h"
#include "platform/InterAppAudio.h"
#include "tests/Sonnery/Input/HostedUnitRig.h"
#include "tests/support/TestInterAppPeers.h"

namespace tonaro::testing {

/** No inter-app peers, neither published nor listed by the current engine's host, for a case that
    lists them after the cases that published some. */
inline void unlistTestInterAppPeers() {
    platform::InterAppAudioRegistry::shared().resetForTesting();
    Sonnery::withCurrentRoot([](Sonnery& root) {
        if (root.isInterAppAudioAvailable()) root.interAppAudio()->nodeListChanged();
    });
}

/** A root whose recorder logs the inputs, with peers published before the host lists them. */
struct InterAppRig {
    CallLog log;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>(log);
    std::shared_ptr<HostedInputLog> inputs = std::make_shared<HostedInputLog>();
    std::shared_ptr<TestRemoteState> generator, instrument, effect;
    std::shared_ptr<SNInterAppAudio> host;
    std::unique_ptr<Sonnery> root;

    InterAppRig() {
        platform::InterAppAudioRegistry::shared().resetForTesting();
        generator = publishTestPeer(platform::kAudioUnitType_RemoteGenerator, "gene", "Drums (Generator)", "Drums");
        instrument = publishTestPeer(platform::kAudioUnitType_RemoteInstrument, "inst", "Keys");
        effect = publishTestPeer(platform::kAudioUnitType_RemoteEffect, "effe", "Echo");
        host = std::make_shared<SNInterAppAudio>();
        Sonnery::Components c;
        c.engine = engine;
        c.recorder = inputs;
        c.interAppAudio = host;
        c.scheduleLater = [](double, std::function<void()>) {};
        root = std::make_unique<Sonnery>(std::move(c));
    }
    ~InterAppRig() { platform::InterAppAudioRegistry::shared().resetForTesting(); }

    std::shared_ptr<SNInterAppNode> node(int type) {
        auto nodes = host->getNodesOfType(type);
        return nodes.empty() ? nullptr : nodes.front();
    }
    void renderCycle(uint32_t frames) {
        platform::AudioTimeStamp ts;
        ts.mHostTime = 77;
        host->render(frames, &ts);
    }
};

} // namespace tonaro::testing

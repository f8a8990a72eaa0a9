#pragma once
// In-process units with their own view: an effect and a MIDI processor, each instance with
// its own view controller, counting the requests, recording the view sizes it was offered
// and selected, and two factory presets. A held request is answered later by the test.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "platform/AudioUnit.h"
#include "tests/Sonnery/Input/HostedUnitRig.h"

namespace tonaro::test {

inline constexpr platform::AudioComponentDescription kViewedEffect{
    platform::kAudioUnitType_Effect, platform::fourCharCode("vwfx"), testing::kTestMaker, 0, 0};
inline constexpr platform::AudioComponentDescription kViewedMidiEffect{
    platform::kAudioUnitType_MIDIProcessor, platform::fourCharCode("vwmd"), testing::kTestMaker, 0, 0};

class ViewedUnit final : public platform::AUAudioUnit {
public:
    static constexpr platform::AUParameterAddress kDepth = 0;

    explicit ViewedUnit(const platform::AudioComponentDescription& d) : AUAudioUnit(d, 1, 1) {
        std::vector<std::shared_ptr<platform::AUParameter>> parameters;
        parameters.push_back(
            std::make_shared<platform::AUParameter>(kDepth, "depth", "Depth", 0.0f, 1.0f, "", 0.5f));
        setParameterTree(std::make_unique<platform::AUParameterTree>(std::move(parameters)));
    }
    void
    requestViewController(std::function<void(std::shared_ptr<platform::AUViewController>)> done) override {
        ++requests;
        if (holdRequests.load()) {
            std::lock_guard guard(lock);
            held = std::move(done);
            return;
        }
        if (done) done(controller);
    }
    /** Answers a held request. */
    void answerHeld() {
        std::function<void(std::shared_ptr<platform::AUViewController>)> done;
        {
            std::lock_guard guard(lock);
            done = std::exchange(held, {});
        }
        if (done) done(controller);
    }
    std::vector<size_t>
    supportedViewConfigurations(const std::vector<platform::AUAudioUnitViewConfiguration>& offered) override {
        std::lock_guard guard(lock);
        this->offered = offered;
        return {0, 1};
    }
    void selectViewConfiguration(const platform::AUAudioUnitViewConfiguration& configuration) override {
        std::lock_guard guard(lock);
        selected = configuration;
    }
    /** A MIDI effect must emit MIDI to stay in its slot. */
    std::vector<std::string> MIDIOutputNames() const override { return {"out"}; }
    std::vector<platform::AUAudioUnitPreset> factoryPresets() const override {
        return {{0, "Up"}, {1, "Down"}};
    }
    float depth() const { return parameterTree()->parameterWithAddress(kDepth)->value(); }

    const std::shared_ptr<platform::AUViewController> controller =
        std::make_shared<platform::AUViewController>();
    std::atomic<int> requests{0};
    std::atomic<bool> holdRequests{false};
    std::mutex lock;
    std::vector<platform::AUAudioUnitViewConfiguration> offered; // guarded by lock
    platform::AUAudioUnitViewConfiguration selected;             // guarded by lock

protected:
    void applyFactoryPreset(const platform::AUAudioUnitPreset& preset) override {
        parameterTree()->parameterWithAddress(kDepth)->setValueQuietly(preset.number == 0 ? 0.25f : 0.75f);
    }
    platform::OSStatus internalRender(uint32_t&, const platform::AudioTimeStamp&, uint32_t frames, int64_t,
                                      platform::AudioBufferList& out,
                                      std::span<const platform::AURenderEvent>,
                                      const platform::AURenderPullInputBlock*) override {
        for (uint32_t c = 0; c < out.mNumberBuffers; ++c) {
            auto* data = static_cast<float*>(out.mBuffers[c].mData);
            std::fill(data, data + frames, 0.0f);
        }
        return platform::kNoErr;
    }

private:
    std::function<void(std::shared_ptr<platform::AUViewController>)> held; // guarded by lock
};

/** Registers both viewed units with the process's components. */
inline void registerViewedUnits() {
    for (const auto& [d, name] : {std::pair{kViewedEffect, "Test Units: Viewed"},
                                  std::pair{kViewedMidiEffect, "Test Units: Viewed MIDI"}})
        platform::AudioComponentRegistry::shared().registerSubclass(
            d, name, 1,
            [](const platform::AudioComponentDescription& c) { return std::make_shared<ViewedUnit>(c); });
}

/** The hosted-unit rig with both viewed units registered. */
struct ViewedUnitRig {
    ViewedUnitRig() {
        registerViewedUnits();
        units.host->nodeListChanged();
    }
    /** A node with its unit live. */
    std::shared_ptr<SNAudioUnitExtNode> live(const platform::AudioComponentDescription& d) {
        return units.liveNode(d);
    }
    /** A node connected but not made yet. */
    std::shared_ptr<SNAudioUnitExtNode> connected(const platform::AudioComponentDescription& d) {
        return units.host->connectNode(units.blueprint(d));
    }
    static ViewedUnit& unitOf(const SNAudioUnitExtNode& node) {
        return dynamic_cast<ViewedUnit&>(*node.auAudioUnit());
    }

    testing::HostedUnitRig units;
};

} // namespace tonaro::test

#pragma once
// The other app's side of inter-app audio for tests: a remote unit that plays a constant
// level (generator, instrument) or scales its pulled input (effect), records the frames
// it was asked for and the MIDI it received, and can be told to fail.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/InterAppAudio.h"

namespace tonaro::testing {

inline constexpr uint32_t kPeerMaker = platform::fourCharCode("Peer");

struct TestRemoteState {
    std::atomic<float> level{0.5f};     // generator output: left = level, right = level / 2
    std::atomic<float> gain{2.0f};      // effect output = input x gain
    std::atomic<bool> failRender{false};
    std::atomic<uint32_t> lastFrames{0};
    std::atomic<uint32_t> lastBus{99};
    std::atomic<int> renders{0};
    std::atomic<int> initializations{0};
    std::string peerURL;
    std::mutex midiMutex;
    std::vector<std::vector<uint8_t>> midi; // guarded by midiMutex

    std::vector<std::vector<uint8_t>> takeMidi() {
        std::lock_guard<std::mutex> lock(midiMutex);
        return std::exchange(midi, {});
    }
};

class TestRemoteUnit final : public platform::InterAppRemoteUnit {
public:
    TestRemoteUnit(std::shared_ptr<TestRemoteState> state, bool effect) : state_(std::move(state)), effect_(effect) {}

    platform::OSStatus initialize(platform::InterAppAudioUnit&) override {
        ++state_->initializations;
        return platform::kNoErr;
    }
    platform::OSStatus render(platform::InterAppAudioUnit& host, uint32_t* flags, const platform::AudioTimeStamp& ts,
                              uint32_t bus, uint32_t frames, platform::AudioBufferList& out) override {
        ++state_->renders;
        state_->lastFrames = frames;
        state_->lastBus = bus;
        if (state_->failRender) return platform::kAudioUnitErr_NoConnection;
        if (effect_) {
            if (const platform::OSStatus s = host.pullInput(flags, &ts, frames, &out); s != platform::kNoErr) return s;
            for (uint32_t c = 0; c < out.mNumberBuffers; ++c) {
                auto* data = static_cast<float*>(out.mBuffers[c].mData);
                for (uint32_t i = 0; i < frames; ++i) data[i] *= state_->gain;
            }
            return platform::kNoErr;
        }
        for (uint32_t c = 0; c < out.mNumberBuffers; ++c) {
            auto* data = static_cast<float*>(out.mBuffers[c].mData);
            for (uint32_t i = 0; i < frames; ++i) data[i] = c == 0 ? state_->level.load() : state_->level.load() * 0.5f;
        }
        return platform::kNoErr;
    }
    void midiEvent(uint8_t status, uint8_t data1, uint8_t data2, uint32_t) override {
        std::lock_guard<std::mutex> lock(state_->midiMutex);
        state_->midi.push_back({status, data1, data2});
    }
    std::string peerURL() const override { return state_->peerURL; }

private:
    std::shared_ptr<TestRemoteState> state_;
    bool effect_;
};

/** Publishes a unit of the type; its instances share the returned state. */
inline std::shared_ptr<TestRemoteState> publishTestPeer(uint32_t type, const std::string& subType,
                                                       const std::string& name, const std::string& managerName = {}) {
    auto state = std::make_shared<TestRemoteState>();
    const bool effect = type == platform::kAudioUnitType_RemoteEffect || type == platform::kAudioUnitType_RemoteMusicEffect;
    char code[5] = {};
    subType.copy(code, 4);
    const platform::AudioComponentDescription d{type, platform::fourCharCode(code), kPeerMaker, 0, 0};
    platform::InterAppAudioRegistry::shared().registerComponent(
        d, name, managerName, nullptr, [state, effect] { return std::make_unique<TestRemoteUnit>(state, effect); });
    return state;
}

} // namespace tonaro::testing

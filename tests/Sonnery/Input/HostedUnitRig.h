#pragma once
// A root with a recording input stage, the test units registered, and helpers to wait
// for a node's connection notice.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Sonnery.h"
#include "platform/NotificationCenter.h"
#include "tests/Sonnery/SonneryDoubles.h"
#include "tests/support/LoadScale.h"
#include "tests/support/TestAudioUnits.h"

namespace tonaro::testing {

/** The hosted inputs the root receives: type, id and the first sample of each channel. */
class HostedInputLog : public SNRecorder {
public:
    HostedInputLog() : SNRecorder(false) {}
    struct Block {
        int type;
        uint32_t id;
        float left, right;
    };
    std::vector<Block> blocks; // written on the rendering thread, read after it
    void receiveInputType(int type, uint32_t id, bool stereo, float** buffers, uint32_t, uint64_t) override {
        blocks.push_back({type, id, buffers[0][0], stereo ? buffers[1][0] : 0.0f});
    }
};

/** Counts a notice's posts per unique id; waits for one. */
class NoticeWaiter {
public:
    explicit NoticeWaiter(const std::string& name)
        : token_(platform::NotificationCenter::defaultCenter().observe(
              name, nullptr, [this](const platform::Notification& n) {
                  std::lock_guard<std::mutex> lock(mutex_);
                  ids_.push_back(uint32_t(n.userInfo.intValue("uniqueId")));
                  changed_.notify_all();
              })) {}
    /** Up to `seconds` of an idle machine's time, stretched by the load. */
    bool waitFor(uint32_t uniqueId, double seconds = 10) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_until(lock, testing::deadlineIn(seconds),
                                   [&] { return std::count(ids_.begin(), ids_.end(), uniqueId) > 0; });
    }
    std::size_t count(uint32_t uniqueId) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::size_t(std::count(ids_.begin(), ids_.end(), uniqueId));
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<uint32_t> ids_;
    platform::ObserverToken token_;
};

/** The host's blueprint of a test component (the test units registered and listed). */
inline std::shared_ptr<SNAudioUnitExtNode> testBlueprint(SNAudioUnitExt& host,
                                                         const platform::AudioComponentDescription& d) {
    for (int type = 0; type <= 3; ++type)
        for (auto& node : host.getBlueprintNodesOfType(type, true, true))
            if (node->compDesc().componentSubType == d.componentSubType) return node;
    return nullptr;
}

/** The test units out of the registry and out of the shared engine's list of hosted units, for
    a case that lists the hosted units after the cases that registered them. */
inline void unlistTestAudioUnits() {
    unregisterTestAudioUnits();
    if (SNAudioUnitExt* host = Sonnery::sharedInstance().audioUnitExt()) host->nodeListChanged();
}

/** A node of a test component connected to the host with its unit live (the connection
    notice has been posted). */
inline std::shared_ptr<SNAudioUnitExtNode> liveTestNode(SNAudioUnitExt& host,
                                                        const platform::AudioComponentDescription& d) {
    if (!testBlueprint(host, d)) {
        registerTestAudioUnits();
        host.nodeListChanged();
    }
    NoticeWaiter connected("SNAudioUnitExtConnected");
    auto node = host.connectNode(testBlueprint(host, d));
    if (!node) return nullptr;
    node->createAudioUnitAsync();
    EXPECT_TRUE(connected.waitFor(node->uniqueId())) << "the unit was not made";
    return node;
}

/** Renders a node once and answers the MIDI messages its echo unit has received so far. */
inline std::vector<std::vector<uint8_t>> echoedMidi(SNAudioUnitExtNode& node) {
    std::vector<float> left(64), right(64);
    alignas(platform::AudioBufferList) uint8_t bytes[platform::AudioBufferList::byteSizeFor(2)];
    auto* list = reinterpret_cast<platform::AudioBufferList*>(bytes);
    list->mNumberBuffers = 2;
    list->mBuffers[0] = {1, 64 * sizeof(float), left.data()};
    list->mBuffers[1] = {1, 64 * sizeof(float), right.data()};
    platform::AudioTimeStamp ts;
    node.renderToBuffer(list, 64, &ts, false, nullptr);
    return dynamic_cast<TestEchoInstrument&>(*node.auAudioUnit()).messages();
}

struct HostedUnitRig {
    CallLog log;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>(log);
    std::shared_ptr<HostedInputLog> inputs = std::make_shared<HostedInputLog>();
    std::shared_ptr<SNAudioUnitExt> host;
    std::unique_ptr<Sonnery> root;

    explicit HostedUnitRig(const std::string& machineId = {}) {
        registerTestAudioUnits();
        SNAudioUnitExtNode::waits().createWaitSteps = 0;
        host = std::make_shared<SNAudioUnitExt>(machineId);
        Sonnery::Components c;
        c.engine = engine;
        c.recorder = inputs;
        c.audioUnitExt = host;
        c.scheduleLater = [](double, std::function<void()>) {};
        root = std::make_unique<Sonnery>(std::move(c));
    }

    std::shared_ptr<SNAudioUnitExtNode> blueprint(const platform::AudioComponentDescription& d) {
        return testBlueprint(*host, d);
    }

    /** A connected node with its unit live (the connection notice has been posted). */
    std::shared_ptr<SNAudioUnitExtNode> liveNode(const platform::AudioComponentDescription& d) {
        return liveTestNode(*host, d);
    }

    template <typename Unit> Unit& unitOf(const SNAudioUnitExtNode& node) {
        return dynamic_cast<Unit&>(*node.auAudioUnit());
    }
};

/** Two channels of `frames` samples as a buffer list. */
struct StereoBuffers {
    explicit StereoBuffers(uint32_t frames, float value = 0.0f) : left(frames, value), right(frames, value) {
        list->mNumberBuffers = 2;
        list->mBuffers[0] = {1, uint32_t(frames * sizeof(float)), left.data()};
        list->mBuffers[1] = {1, uint32_t(frames * sizeof(float)), right.data()};
    }
    std::vector<float> left, right;
    alignas(platform::AudioBufferList) uint8_t bytes[platform::AudioBufferList::byteSizeFor(2)]{};
    platform::AudioBufferList* list = reinterpret_cast<platform::AudioBufferList*>(bytes);
};

} // namespace tonaro::testing

/*
 * Stands in for the objects around a Sonnery root so that tests can steer it and see what it
 * calls. Each double overrides virtual methods of its engine base class and appends a fixed string
 * per logged call to one CallLog, which gives a single order across the objects. Tests set plain
 * flags on the doubles to choose the answers the root receives. Delayed tasks go to a scheduler
 * that never runs them itself. SpyEngineRoot builds the whole set and hands it to a real Sonnery.
 */
#pragma once
// Test doubles of the engine objects: each records its calls into a shared log.

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Effects/SNEffectIAA.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNInputMonitor.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNRecorder.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"

namespace tonaro::testing {

/** A thread-safe list of call names. */
class CallLog {
public:
    void add(std::string call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
    }
    // Returns a copy, so the caller can walk it while other threads keep adding.
    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    // Matches whole strings: "player.removeAllSources" does not count entries of
    // "player.removeAllSources(keep)".
    size_t count(const std::string& call) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return size_t(std::count(calls_.begin(), calls_.end(), call));
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.clear();
    }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

/** An insert effect that records what it is given; optional tail and output value. */
template <typename Base = SNEffectTemplate> class SpyEffectOf : public Base {
public:
    std::vector<float> seenLeft;  // first sample of the left channel per processed block
    std::vector<float> seenRight; // same for the right channel
    int nullBufferCalls = 0;
    bool silent = true;
    float writeValue = 0.0f; // when non-zero, the effect outputs this on both channels

    bool isSilent() override { return silent; }
    // Records the input before writing, so with writeValue 0.5 and a first sample of 0.2 the log
    // vectors get 0.2 and the buffer leaves with 0.5. A non-null buffer needs two channels and at
    // least one frame, because both first samples are read whatever channels() returns.
    void renderBuffer(float** buffer, uint32_t length) override {
        if (!buffer) {
            ++nullBufferCalls;
            return;
        }
        seenLeft.push_back(buffer[0][0]);
        seenRight.push_back(buffer[1][0]);
        // Zero means pass-through: the buffer keeps its input, so this double cannot be told to
        // write zeros.
        if (writeValue != 0.0f)
            for (uint32_t i = 0; i < length; ++i)
                for (int c = 0; c < this->channels(); ++c)
                    buffer[c][i] = writeValue;
    }
    // Blocks that came with a null buffer are not included; they count in nullBufferCalls only.
    int processed() const { return int(seenLeft.size()); }
};
using SpyEffect = SpyEffectOf<>;

/** An engine whose hardware settles on `forcedRate` when set. */
class FakeEngine : public SNEngine {
public:
    explicit FakeEngine(CallLog& log) : log_(log) {}
    // Zero accepts the requested rate. With 44100 here, a request for 48000 stores 44100.
    float forcedRate = 0.0f;
    void start() override { log_.add("engine.start"); }
    void stop() override { log_.add("engine.stop"); }
    void setSampleRate(float rate) override {
        log_.add("engine.setSampleRate");
        sampleRate_.store(forcedRate != 0.0f ? forcedRate : rate);
    }
    // Sets the base class flag directly and leaves no log entry.
    void setRestarting(bool v) { restarting_.store(v); }

private:
    CallLog& log_;
};

// The render-cycle steps are only logged and do no mixing, while setSampleRate() and removeBus()
// also forward to SNRouter, so the router's own state follows those calls.
class SpyRouter : public SNRouter {
public:
    explicit SpyRouter(CallLog& log) : log_(log) {}
    bool silent = true;
    void clearBusBuffers() override { log_.add("router.clearBusBuffers"); }
    void render(uint32_t) override { log_.add("router.render"); }
    // Can log from a const method because log_ is a reference to an object outside the router.
    bool isSilent() const override {
        log_.add("router.isSilent");
        return silent;
    }
    void applyBusGainChanges() override { log_.add("router.applyBusGainChanges"); }
    void clearEffectBuffers() override { log_.add("router.clearEffectBuffers"); }
    void setSampleRate(float rate) override {
        log_.add("router.setSampleRate");
        SNRouter::setSampleRate(rate);
    }
    void removeBus(SNBus* bus) override {
        log_.add("router.removeBus");
        SNRouter::removeBus(bus);
    }

private:
    CallLog& log_;
};

class SpyPlayer : public SNPlayer {
public:
    explicit SpyPlayer(CallLog& log) : log_(log) {}
    std::atomic<bool> silent{true};
    // Empty by default; render() tests it first, since calling an empty std::function throws.
    std::function<void(uint32_t)> onRender; // e.g. adds a voice into a bus
    float lastSampleRate = 0.0f;
    void render(uint32_t frames) override {
        log_.add("player.render");
        if (onRender) onRender(frames);
    }
    // Logged so that tests can count how often the root checks for silence.
    bool isSilent() override {
        log_.add("player.isSilent");
        return silent;
    }
    void removeBus(SNBus*) override { log_.add("player.removeBus"); }
    void removeAllSources(bool keepSynthVoices) override {
        log_.add(keepSynthVoices ? "player.removeAllSources(keep)" : "player.removeAllSources");
    }
    void silenceAllSynths() override { log_.add("player.silenceAllSynths"); }
    void setSampleRate(float rate) override {
        lastSampleRate = rate;
        log_.add("player.setSampleRate");
    }

private:
    CallLog& log_;
};

class SpyRecorder : public SNRecorder {
public:
    explicit SpyRecorder(CallLog& log) : log_(log) {}
    std::atomic<bool> isRecording{false};
    bool recording() const override { return isRecording; }
    // Stores the flag before logging, so a thread that sees the entry also finds the new state in
    // recording(), which itself is not logged.
    void setRecording(bool v) override {
        isRecording = v;
        log_.add(v ? "recorder.setRecording(yes)" : "recorder.setRecording(no)");
    }
    void receiveInputType(int, uint32_t, bool, float**, uint32_t, uint64_t) override {
        log_.add("recorder.receiveInput");
    }

private:
    CallLog& log_;
};

class SpyInputMonitor : public SNInputMonitor {
public:
    explicit SpyInputMonitor(CallLog& log) : log_(log) {}
    std::atomic<bool> silent{true};
    void resetClipping() override { log_.add("monitor.resetClipping"); }
    void render(uint32_t) override { log_.add("monitor.render"); }
    // The entry carries both arguments, for example "monitor.isSilentType(1,2)", but the one
    // silent flag answers for every type and input.
    bool isSilentType(int type, int inputId) override {
        log_.add("monitor.isSilentType(" + std::to_string(type) + "," + std::to_string(inputId) + ")");
        return silent;
    }
    void removeBus(SNBus*) override { log_.add("monitor.removeBus"); }
    void receiveInputType(int, uint32_t, bool, float**, uint32_t) override {
        log_.add("monitor.receiveInput");
    }

private:
    CallLog& log_;
};

class SpyAudioBus : public SNAudioBus {
public:
    explicit SpyAudioBus(CallLog& log) : log_(log) {}
    std::atomic<bool> connectedFlag{false};
    // This query is logged, unlike the connection queries of the inter-app audio and audio unit
    // doubles, so it shows up when a test compares the full call list.
    bool isConnected() override {
        log_.add("audiobus.isConnected");
        return connectedFlag;
    }
    void setSampleRate(float) override { log_.add("audiobus.setSampleRate"); }

private:
    CallLog& log_;
};

class SpyInterAppAudio : public SNInterAppAudio {
public:
    explicit SpyInterAppAudio(CallLog& log) : log_(log) {}
    std::atomic<bool> connectedFlag{false};
    std::atomic<bool> allowSilenceFlag{false};
    bool connected() override { return connectedFlag; }
    bool allowSilence() override { return allowSilenceFlag; }
    void render(uint32_t, const platform::AudioTimeStamp*) override { log_.add("iaa.render"); }
    void start() override { log_.add("iaa.start"); }
    void stop() override { log_.add("iaa.stop"); }
    void setSampleRate(float) override { log_.add("iaa.setSampleRate"); }
    void setRenderingOffline(bool) override { log_.add("iaa.setRenderingOffline"); }

private:
    CallLog& log_;
};

class SpyAudioUnitExt : public SNAudioUnitExt {
public:
    explicit SpyAudioUnitExt(CallLog& log) : log_(log) {}
    std::atomic<bool> connectedFlag{false};
    bool isConnected() override { return connectedFlag; }
    void render(uint32_t, const platform::AudioTimeStamp*) override { log_.add("au.render"); }
    void start() override { log_.add("au.start"); }
    void stop() override { log_.add("au.stop"); }
    void clearAutomationHistory(bool all) override {
        log_.add(all ? "au.clearAutomationHistory(all)" : "au.clearAutomationHistory");
    }
    void setSampleRate(float) override { log_.add("au.setSampleRate"); }
    void setRenderingOffline(bool) override { log_.add("au.setRenderingOffline"); }

private:
    CallLog& log_;
};

/** Delayed tasks held until the test runs them. */
class ManualScheduler {
public:
    struct Entry {
        // The delay as requested; it is only kept for the test to read, and nothing waits for it.
        double seconds;
        std::function<void()> task;
    };
    // The returned callable captures this scheduler by pointer, so the scheduler must outlive
    // every copy of it.
    std::function<void(double, std::function<void()>)> function() {
        return [this](double seconds, std::function<void()> task) {
            std::lock_guard<std::mutex> lock(mutex_);
            entries_.push_back({seconds, std::move(task)});
        };
    }
    // Hands over the held entries and leaves the list empty. The caller runs the tasks after the
    // lock is released, so a task may schedule another one without deadlocking; that one waits for
    // the next take().
    std::vector<Entry> take() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(entries_, {});
    }
    size_t pending() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

/** A root whose every object is a spy sharing one log. */
struct SpyEngineRoot {
    // Declared first because the doubles keep references to it; members are destroyed in reverse
    // order, so it outlives the root and the scheduler. A double that a test keeps beyond this
    // struct would hold a dangling reference.
    CallLog log;
    ManualScheduler scheduler;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>(log);
    std::shared_ptr<SpyRouter> router = std::make_shared<SpyRouter>(log);
    std::shared_ptr<SpyPlayer> player = std::make_shared<SpyPlayer>(log);
    std::shared_ptr<SpyRecorder> recorder = std::make_shared<SpyRecorder>(log);
    std::shared_ptr<SpyInputMonitor> monitor = std::make_shared<SpyInputMonitor>(log);
    std::shared_ptr<SpyAudioBus> audiobus = std::make_shared<SpyAudioBus>(log);
    std::shared_ptr<SpyInterAppAudio> iaa = std::make_shared<SpyInterAppAudio>(log);
    std::shared_ptr<SpyAudioUnitExt> au = std::make_shared<SpyAudioUnitExt>(log);
    // Declared last, so it is destroyed while the log and scheduler still exist. The initializers
    // are positional and must follow the field order of Sonnery::Components; the root shares
    // ownership of the doubles, so tests can go on changing them through the members above.
    std::unique_ptr<Sonnery> root = std::make_unique<Sonnery>(Sonnery::Components{
        engine, router, player, recorder, monitor, audiobus, iaa, au, scheduler.function()});
};

} // namespace tonaro::testing

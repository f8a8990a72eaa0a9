// The synth library's build of the plug-in SDK comes first (see the entry header).
#include "sonvar/registry/SynthelleEntry.h"

#include "Libraries/Synthelle/Synthelle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Libraries/Synthelle/IAudioFxLib.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/SynthParameterTable.h"
#include "Sonnery/Sonnery.h"
#include "brimvale/sdk/host/AudioPlatform.h"
#include "brimvale/sdk/host/IIdleHandler.h"
#include "platform/FileSystem.h"
#include "tests/Libraries/Synthelle/SynthelleStandInFx.h"
#include "tests/support/SoundLevels.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;
using Brimvale::Synthelle::SynthelleStandInFx;

// The queue a recorded call ran on; Caller stands for a thread that is on neither of the library's
// two queues.
enum class On { Caller, UI, Audio };

// One recorded call. What id and value hold depends on the call: a parameter's id and value, a
// note's pitch and velocity, a time signature's two numbers, or for "process" the frame count and
// an in-place flag. Calls with a single argument mostly put it in value and leave id at 0.
struct Call {
    std::string what;
    double id = 0;
    double value = 0;
    On queue = On::Caller;
};

/** What the bridge asked of the synth instance, and on which queue. */
class CallLog {
public:
    void add(std::string what, double id = 0, double value = 0) {
        // The queue is looked up here, on the thread that makes the call, because isCurrent()
        // answers for the running thread; a later reader of the log could not find it out.
        IAudioFxLib& library = IAudioFxLib::sharedInstance();
        const On queue = library.getUIQueue().isCurrent()      ? On::UI
                         : library.getAudioQueue().isCurrent() ? On::Audio
                                                               : On::Caller;
        std::lock_guard<std::mutex> guard(lock_);
        calls_.push_back({std::move(what), id, value, queue});
    }
    // Returns copies in order of arrival, so a test can walk through them while other threads go
    // on recording.
    std::vector<Call> named(const std::string& what) const {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<Call> found;
        for (const Call& call : calls_)
            if (call.what == what) found.push_back(call);
        return found;
    }
    std::vector<Call> all() const {
        std::lock_guard<std::mutex> guard(lock_);
        return calls_;
    }
    void clear() {
        std::lock_guard<std::mutex> guard(lock_);
        calls_.clear();
    }

private:
    // Mutable so that the const readers can lock it too.
    mutable std::mutex lock_;
    std::vector<Call> calls_;
};

/** The stand-in instance, recording the calls that matter here. */
class RecordingFx final : public SynthelleStandInFx {
public:
    // Holds only a reference, so the log has to outlive the instance. The fixture's log does: it
    // is a member, while the synths are locals of the test bodies.
    explicit RecordingFx(CallLog& log) : log_(log) {}

    int32_t activate() override {
        log_.add("activate");
        return SynthelleStandInFx::activate();
    }
    int32_t shutdown() override {
        log_.add("shutdown");
        return SynthelleStandInFx::shutdown();
    }
    // Recorded without being passed on, like the block size and the transport calls below: the
    // base class keeps its initial values for these, and tests read them from the log.
    void setSampleRate(double hz) override { log_.add("setSampleRate", 0, hz); }
    int32_t setMaxSamplesPerBlock(int32_t frames) override {
        log_.add("setMaxSamplesPerBlock", 0, frames);
        return 1;
    }
    int32_t queueParameterChange(uint32_t id, int32_t offset, double value) override {
        log_.add("queueParameterChange", id, value);
        // An offset of -1 is the expected one and leaves no trace. Another offset adds a marker
        // entry, so a test only has to check that no marker exists.
        if (offset != -1) log_.add("offsetNotNextBlock", id, offset);
        return SynthelleStandInFx::queueParameterChange(id, offset, value);
    }
    double normalizedValue(uint32_t id) override {
        log_.add("normalizedValue", id);
        return SynthelleStandInFx::normalizedValue(id);
    }
    int32_t queueNoteEvent(int32_t pitch, int32_t on, int32_t velocity, int32_t offset) override {
        // The note is not passed to the base class, so notesQueued() stays 0 here; tests count the
        // log entries instead.
        log_.add(on ? "noteOn" : "noteOff", pitch, velocity);
        if (offset != 0) log_.add("noteOffset", pitch, offset);
        return 1;
    }
    int32_t process(float** in, int32_t inCount, float** out, int32_t outCount, int32_t frames) override {
        // The flag is 1 only when input and output are the same array of channel pointers and both
        // counts are 2, that is, when the block is rendered in place.
        log_.add("process", frames, in == out && inCount == 2 && outCount == 2 ? 1 : 0);
        return SynthelleStandInFx::process(in, inCount, out, outCount, frames);
    }
    void setTempo(double bpm) override { log_.add("setTempo", 0, bpm); }
    void setPlaying(int32_t playing) override { log_.add("setPlaying", 0, playing); }
    void setProjectTimeMusic(double q) override { log_.add("setProjectTimeMusic", 0, q); }
    void setBarPositionMusic(double q) override { log_.add("setBarPositionMusic", 0, q); }
    void setCycleActive(int32_t on) override { log_.add("setCycleActive", 0, on); }
    void setCycleStartMusic(double q) override { log_.add("setCycleStartMusic", 0, q); }
    void setCycleEndMusic(double q) override { log_.add("setCycleEndMusic", 0, q); }
    void setTimeSignature(int32_t n, int32_t d) override { log_.add("setTimeSignature", n, d); }
    int32_t loadState(const void* data, int32_t size) override {
        log_.add("loadState", size);
        return SynthelleStandInFx::loadState(data, size);
    }
    int32_t saveState(void* buffer, int32_t capacity, const char* info, int32_t infoSize) override {
        // Recorded before the failure switch is looked at, so a save that is made to fail shows up
        // as well. The value tells whether meta text came along.
        log_.add("saveState", capacity, info ? 1 : 0);
        if (failSaving) return -1;
        return SynthelleStandInFx::saveState(buffer, capacity, info, infoSize);
    }
    int32_t isOutputSilent() override { return outputSilent.load(); }

    // Atomic, because the test thread changes these two while the bridge may call the instance
    // from one of its queues.
    std::atomic<int32_t> outputSilent{1};
    std::atomic<bool> failSaving{false};

private:
    CallLog& log_;
};

/** Every synth made in a test gets a recording instance, the last of which is `fx`. */
class SynthelleTest : public ::testing::Test {
protected:
    SynthelleTest() {
        // The library is shared by the whole process and the factory captures this fixture. The
        // destructor therefore puts an empty factory back, or a synth made by a later test would
        // write into a fixture that is gone.
        IAudioFxLib::sharedInstance().setEffectFactory([this] {
            fx = new RecordingFx(log);
            return fx;
        });
    }
    ~SynthelleTest() override { IAudioFxLib::sharedInstance().setEffectFactory({}); }

    // An empty list passes. A failure names the call and its id.
    static void expectAllOn(const std::vector<Call>& calls, On queue) {
        for (const Call& call : calls)
            EXPECT_EQ(call.queue, queue) << call.what << " " << call.id;
    }
    // Gives the value of the latest call with this id, or -1 when there was none; normalized
    // values lie between 0 and 1, so -1 cannot be mistaken for one.
    static double lastValueOf(const std::vector<Call>& calls, double id) {
        double value = -1;
        for (const Call& call : calls)
            if (call.id == id) value = call.value;
        return value;
    }

    testing::TempHome home;
    CallLog log;
    RecordingFx* fx = nullptr;
};

TEST_F(SynthelleTest, CreationRunsOnTheUIQueueWithRateBlockSizeAndSixVoices) {
    {
        // The inner block ends the synth's life before the log is read again, so the shutdown
        // count and the queue check below cover the teardown as well as the creation.
        Synthelle synth(48000.0f);
        ASSERT_TRUE(synth.hasInstance());
        ASSERT_EQ(log.named("activate").size(), 1u);
        EXPECT_EQ(log.named("setSampleRate")[0].value, 48000.0);
        EXPECT_EQ(log.named("setMaxSamplesPerBlock")[0].value, 1024.0);
        EXPECT_EQ(lastValueOf(log.named("queueParameterChange"), Synthelle::kPolyphonyParam), 2.0 / 63.0);
        EXPECT_DOUBLE_EQ(synth.getParameter(Synthelle::kPolyphonyParam), 2.0 / 63.0);
        EXPECT_EQ(synth.maxSamplesPerBlock(), 1024u);
        EXPECT_EQ(synth.sampleRate(), 48000.0f);
        EXPECT_FALSE(synth.enabled());
    }
    EXPECT_EQ(log.named("shutdown").size(), 1u);
    expectAllOn(log.all(), On::UI);
}

// Replaces the fixture's factory with one that makes nothing, then goes through the bridge's
// calls: numbers come back as 0, texts empty, and saving or loading reports failure.
TEST_F(SynthelleTest, WithoutAnInstanceEveryCallDoesNothing) {
    IAudioFxLib::sharedInstance().setEffectFactory([] { return nullptr; });
    Synthelle synth;
    EXPECT_FALSE(synth.hasInstance());
    synth.setParameter(12, 0.5);
    synth.setKey(60, true, 1.0f);
    // Only the first element is 1, the others are 0. It is the one checked at the end, to show
    // that rendering left the buffer alone.
    float left[8] = {1}, right[8] = {1};
    float* buffers[] = {left, right};
    synth.calculateStereoBuffer(buffers, 8);
    EXPECT_EQ(synth.getParameter(12), 0.0);
    EXPECT_EQ(synth.getParameterValueString(12), "");
    EXPECT_EQ(synth.getParameter(12, 0.5), "");
    EXPECT_TRUE(synth.isSilent());
    EXPECT_FALSE(synth.savePresetToData());
    EXPECT_FALSE(synth.loadPresetFromData({1, 2}));
    EXPECT_EQ(left[0], 1.0f);
}

TEST_F(SynthelleTest, ParametersGoThroughTheUIQueueForTheNextBlock) {
    Synthelle synth;
    // Drops the calls made during creation, so the checks below see only what the parameter calls
    // caused.
    log.clear();
    synth.setParameter(300, 0.25);
    EXPECT_EQ(synth.getParameter(300), 0.25);
    EXPECT_EQ(synth.getParameterValueString(300), "0.250");
    EXPECT_EQ(synth.getParameter(300, 0.75), "0.750");
    EXPECT_TRUE(log.named("offsetNotNextBlock").empty());
    expectAllOn(log.all(), On::UI);

    // The rows fit (bend + 1) / 2: a bend of -1 gives 0, the centre gives 0.5 and +1 gives 1.
    const struct {
        float bend;
        double sent;
    } bends[] = {{-1.0f, 0.0}, {0.0f, 0.5}, {1.0f, 1.0}};
    for (const auto& b : bends) {
        synth.setPitchbend(b.bend);
        EXPECT_EQ(synth.getParameter(0x1000081), b.sent) << b.bend;
    }
    synth.setMidiCC(7, 0.6f);
    // Controllers are parameters too: controller 7 is read back at 0x1000000 + 7. The comparison
    // is in float because 0.6f widened to double is not the double 0.6.
    EXPECT_FLOAT_EQ(float(synth.getParameter(0x1000007)), 0.6f);
    EXPECT_EQ(Synthelle::getArpeggiatorParameterID(4, 2), 2084);
}

TEST_F(SynthelleTest, ArpeggiatorOnWakesTheEngineOnlyAtExactlyOne) {
    Sonnery engine;
    ASSERT_TRUE(engine.idle());
    Synthelle synth;
    // A value just below 1 shows that the bridge does not round: the engine stays idle at 0.999
    // and wakes at 1.0.
    synth.setParameter(Synthelle::kArpEnableParam, 0.999);
    EXPECT_TRUE(engine.idle());
    synth.setParameter(Synthelle::kArpEnableParam, 1.0);
    EXPECT_FALSE(engine.idle());
}

TEST_F(SynthelleTest, KeysGoThroughTheAudioQueueAndCountForTheSilenceTest) {
    Synthelle synth;
    // A key-off without a key-on must leave the count at 0; the count is unsigned, so one step
    // below 0 would turn it into a huge number.
    synth.setKey(60, false, 1.0f); // nothing pressed yet
    EXPECT_EQ(synth.pressedKeyCount(), 0u);
    for (uint8_t key : {60, 64, 67})
        synth.setKey(key, true, 0.5f);
    EXPECT_EQ(synth.pressedKeyCount(), 3u);
    const auto ons = log.named("noteOn");
    ASSERT_EQ(ons.size(), 3u);
    EXPECT_EQ(ons[0].value, 63.0); // trunc(0.5 x 127)
    expectAllOn(ons, On::Audio);
    EXPECT_TRUE(log.named("noteOffset").empty());
    EXPECT_FALSE(synth.isSilent());

    // Controller 123 is MIDI's All Notes Off: it clears the count without a key-off for each key.
    synth.setMidiCC(123, 1.0f);
    EXPECT_EQ(synth.pressedKeyCount(), 0u);
    EXPECT_TRUE(synth.isSilent());
    // The reverse case: no key is down, but the instance still reports sound, as it would while a
    // release or an echo rings out.
    fx->outputSilent = 0;
    EXPECT_FALSE(synth.isSilent());
    fx->outputSilent = 1;
    synth.setParameter(Synthelle::kArpHoldParam, 0.5);
    synth.setParameter(Synthelle::kArpEnableParam, 1.0);
    EXPECT_FALSE(synth.isSilent()); // a held arpeggio goes on sounding
    // Hold at 1.0 does not count as a held arpeggio while 0.5 does, so with no key down and a
    // silent output the synth is silent again, even with the arpeggiator on.
    synth.setParameter(Synthelle::kArpHoldParam, 1.0);
    EXPECT_TRUE(synth.isSilent());
}

/** Holds the synths' UI queue with a task of its own until released (or, should a caller wait
    for the queue meanwhile, until a bound that only keeps a failing test from hanging). */
class UIQueueHold {
public:
    UIQueueHold() {
        // The task gets its own share of the state, because the destructor only releases and does
        // not wait: the task may still be waking up when this object is gone.
        IAudioFxLib::sharedInstance().getUIQueue().async([state = state_] {
            std::unique_lock<std::mutex> lock(state->lock);
            state->holding = true;
            state->changed.notify_all();
            // Waiting gives the lock back, so holding() and release() can get in meanwhile. The
            // predicate makes the task sleep on after a wake-up that was not a release.
            state->changed.wait_for(lock, std::chrono::seconds(30), [&] { return state->released; });
            // Reached after a release or after the 30 seconds. A test that still finds holding()
            // true before its own release therefore knows that the bound did not run out.
            state->holding = false;
        });
        std::unique_lock<std::mutex> lock(state_->lock);
        // Returns only once the task is running, so that whatever a test puts on the queue
        // afterwards lands behind it.
        state_->changed.wait(lock, [&] { return state_->holding; });
    }
    // Releasing twice does no harm, so a test may also release early by hand.
    ~UIQueueHold() { release(); }
    /** Whether the queue is still held by this. */
    bool holding() const {
        std::lock_guard<std::mutex> guard(state_->lock);
        // Can stay true for a moment after release(), until the task has woken and cleared it.
        return state_->holding;
    }
    void release() {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->released = true;
        state_->changed.notify_all();
    }

private:
    // Shared by the object and its queued task; the lock guards both flags, and the one condition
    // variable announces changes of either.
    struct State {
        mutable std::mutex lock;
        std::condition_variable changed;
        bool holding = false;
        bool released = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

TEST_F(SynthelleTest, TheSilenceTestAnswersWhileTheUIQueueIsBusy) {
    Synthelle synth;
    // The settings are made before the queue is held, so only isSilent() meets the busy queue.
    synth.setParameter(Synthelle::kArpHoldParam, 0.5);
    synth.setParameter(Synthelle::kArpEnableParam, 1.0);
    {
        UIQueueHold hold;
        EXPECT_FALSE(synth.isSilent()); // a held arpeggio goes on sounding
        // Had isSilent() waited for the queue, it would have come back only after the hold's
        // 30-second bound, and the hold would be over by now.
        EXPECT_TRUE(hold.holding());
    }
    synth.setParameter(Synthelle::kArpHoldParam, 1.0);
    {
        UIQueueHold hold;
        EXPECT_TRUE(synth.isSilent());
        EXPECT_TRUE(hold.holding());
    }
    fx->outputSilent = 0;
    EXPECT_FALSE(synth.isSilent());
}

// Holds the UI queue while five changes are handed in, then lets them run and compares three
// records: the callbacks, the calls that reached the instance and the edit count.
TEST_F(SynthelleTest, PlaybackChangesDoNotWaitAndEachDifferentOneArrivesInOrder) {
    Synthelle synth;
    // Gives 301 the value that is sent to it again below, so that the later change makes no
    // difference and has to be dropped.
    synth.setParameter(301, 0.5);
    log.clear();
    const uint64_t edits = synth.stateEdits();
    // Needs no lock: the callbacks fill it on the UI queue, and the test reads it only after
    // getParameter() has gone through that queue behind them.
    std::vector<double> told; // by the changes made, on the UI queue
    {
        UIQueueHold hold;
        // The second 0.4 equals the value that the first one will have set by then. The comparison
        // therefore has to happen when the change runs on the queue; at the time of the call, 300
        // still has its old value.
        for (const double value : {0.2, 0.4, 0.4, 0.6})
            synth.setParameterIfDifferent(300, value, [&told, value] { told.push_back(value); });
        synth.setParameterIfDifferent(301, 0.5, [&told] { told.push_back(-1); }); // the value it has
        EXPECT_TRUE(hold.holding()); // none waited
    }
    EXPECT_EQ(synth.getParameter(300), 0.6); // a later call on the UI queue finds them made
    EXPECT_EQ(told, (std::vector<double>{0.2, 0.4, 0.6}));
    std::vector<double> queued;
    for (const Call& call : log.named("queueParameterChange")) queued.push_back(call.value);
    EXPECT_EQ(queued, (std::vector<double>{0.2, 0.4, 0.6}));
    expectAllOn(log.named("queueParameterChange"), On::UI);
    // Five calls but three edits: 0.2, 0.4 and 0.6 count, while the repeated 0.4 and the unchanged
    // 301 do not.
    EXPECT_EQ(synth.stateEdits(), edits + 3);
}

TEST_F(SynthelleTest, PlaybackChangesWaitWhileRenderingOfflineAndToWakeTheArpeggiator) {
    Sonnery engine;
    ASSERT_TRUE(engine.idle());
    Synthelle synth;
    engine.setRenderingOffline(true);
    log.clear();
    // An empty callback is allowed.
    synth.setParameterIfDifferent(300, 0.7, {});
    // Read right after the call, with nothing in between that would wait for the UI queue: while
    // rendering offline, the change must be complete when the call returns, or the next block
    // could miss it.
    EXPECT_EQ(lastValueOf(log.named("queueParameterChange"), 300), 0.7); // before the next block
    // Back to normal playback, so that the wake-up below is owed to the arpeggiator parameter and
    // not to offline rendering.
    engine.setRenderingOffline(false);
    synth.setParameterIfDifferent(Synthelle::kArpEnableParam, 1.0, {});
    EXPECT_FALSE(engine.idle());
}

TEST_F(SynthelleTest, ASynthGoneRightAfterAPlaybackChangeMakesItFirst) {
    // Repeated because the outcome depends on timing: when the synth is destroyed, the change may
    // still be waiting, be running or be done.
    for (int run = 0; run < 20; ++run) {
        auto synth = std::make_unique<Synthelle>();
        log.clear();
        {
            // Keeps the change from running before the hold ends; the synth goes right after that.
            UIQueueHold hold;
            synth->setParameterIfDifferent(300, 0.25, {});
        }
        synth.reset();
        const auto calls = log.all();
        ASSERT_GE(calls.size(), 2u);
        // The first call is the comparison with the current value and the last is the shutdown,
        // with the change in between: destruction waits for the pending change instead of dropping
        // it or letting it run on a dead synth.
        EXPECT_EQ(calls.front().what, "normalizedValue");
        EXPECT_EQ(lastValueOf(log.named("queueParameterChange"), 300), 0.25);
        EXPECT_EQ(calls.back().what, "shutdown");
    }
}

TEST_F(SynthelleTest, BlocksRenderOnTheAudioQueueWithTheTransportInQuarterNotes) {
    Sonnery engine;
    // Positions are given in samples and expected in quarter notes. At 90 bpm a second holds 1.5
    // quarters, so the bar start at 2 s becomes 3.0 and the cycle end at 4 s becomes 6.0.
    engine.setPlayStateBlock([](bool* playing, bool*, double* pos, double*, double* bar, bool* looping,
                                double* left, double* right, double* tempo, int* num, int* den) {
        *playing = true;
        *pos = 44100 * 3; // 3 s at 90 bpm: 4.5 quarters
        *bar = 44100 * 2;
        *looping = true;
        *left = 0;
        *right = 44100 * 4;
        *tempo = 90;
        *num = 3;
        *den = 4;
    });
    Synthelle synth;
    // Filled with ones, so that the zero found later proves that the block was written.
    std::vector<float> left(2048, 1.0f), right(2048, 1.0f);
    float* buffers[] = {left.data(), right.data()};
    log.clear();
    // The synth starts out prepared for 1024 frames. The first block of 2048 asks for more, and
    // the second 2048 and the 512 then fit, so the block size is set exactly once.
    for (uint32_t frames : {1024u, 2048u, 2048u, 512u})
        synth.calculateStereoBuffer(buffers, frames);
    const auto prepared = log.named("setMaxSamplesPerBlock");
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0].value, 2048.0);
    expectAllOn(prepared, On::UI);
    EXPECT_EQ(synth.maxSamplesPerBlock(), 2048u);
    const auto blocks = log.named("process");
    ASSERT_EQ(blocks.size(), 4u);
    expectAllOn(blocks, On::Audio);
    EXPECT_EQ(blocks[3].id, 512.0);
    EXPECT_EQ(blocks[3].value, 1.0); // in place, two channels
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_DOUBLE_EQ(log.named("setProjectTimeMusic")[0].value, 4.5);
    EXPECT_DOUBLE_EQ(log.named("setBarPositionMusic")[0].value, 3.0);
    EXPECT_DOUBLE_EQ(log.named("setCycleEndMusic")[0].value, 6.0);
    EXPECT_EQ(log.named("setTimeSignature")[0].id, 3.0);
    EXPECT_EQ(log.named("setCycleActive")[0].value, 1.0);
    // Transport first, in order, then the block.
    std::vector<std::string> order;
    // Takes the first eight calls, which belong to the first block: seven for the transport and
    // the rendering itself. Reads of parameter values are left out, as they change nothing in the
    // instance.
    for (const Call& call : log.all())
        if (order.size() < 8 && call.what != "normalizedValue") order.push_back(call.what);
    EXPECT_EQ(order, (std::vector<std::string>{"setPlaying", "setProjectTimeMusic", "setBarPositionMusic",
                                               "setCycleActive", "setCycleStartMusic", "setCycleEndMusic",
                                               "setTimeSignature", "process"}));
}

// A thread renders without pause while the test swaps the play state block. Each new block has to
// show up in the time signature that the instance is given, without the rendering being stopped.
TEST_F(SynthelleTest, APlayStateBlockSetWhileBlocksRenderReachesTheNextBlocks) {
    Sonnery engine;
    // Each block sets only the beats per bar, which is how the test recognizes it. The number is
    // captured by value because the block lives on after this helper has returned.
    const auto beatsPerBar = [](int beats) {
        return SNPlayStateBlock([beats](bool*, bool*, double*, double*, double*, bool*, double*, double*,
                                        double*, int* num, int*) { *num = beats; });
    };
    engine.setPlayStateBlock(beatsPerBar(3));
    Synthelle synth;
    std::atomic<bool> rendering{true};
    std::thread audio([&] {
        std::vector<float> left(256), right(256);
        float* buffers[] = {left.data(), right.data()};
        while (rendering.load())
            synth.calculateStereoBuffer(buffers, 256);
    });
    const auto lastBeatsPerBar = [&] {
        const std::vector<Call> signatures = log.named("setTimeSignature");
        return signatures.empty() ? 0.0 : signatures.back().id;
    };
    for (const int beats : {5, 7, 2}) {
        // Removes the signatures of the round before. A block already under way may still record
        // the old one afterwards, which is why the loop below polls for the latest entry instead
        // of taking the first.
        log.clear();
        engine.setPlayStateBlock(beatsPerBar(beats));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (lastBeatsPerBar() != beats && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        // EXPECT and not ASSERT: an ASSERT would leave the test at once, and destroying a thread
        // that has not been joined ends the whole program.
        EXPECT_EQ(lastBeatsPerBar(), beats);
    }
    // The thread uses the synth and its buffers, so it is stopped and joined before the synth and
    // the engine go out of scope.
    rendering = false;
    audio.join();
}

class SynthellePresetTest : public SynthelleTest {
protected:
    /** A preset file written by a synth with these values. */
    std::string writePreset(const std::string& name, const std::vector<std::pair<int32_t, double>>& values) {
        // A synth of its own that is gone on return, so a loading synth gets nothing from it but
        // the file. Its calls stay in the log, and fx keeps pointing at its instance until the
        // next synth is made.
        Synthelle source;
        for (const auto& [id, value] : values)
            source.setParameter(id, value);
        const std::string path = (home.path() / (name + ".kmxpreset")).string();
        EXPECT_TRUE(source.savePresetToFile(path));
        return path;
    }
};

TEST_F(SynthellePresetTest, LoadingAFileKeepsThePolyphonyAndResetsStepsAndDistortion) {
    // Every value written here differs from the one expected after the load, except that of 500,
    // an ordinary parameter that has to come through unchanged. A setting that is kept or reset
    // can therefore not be confused with one that was loaded.
    const std::string path = writePreset("Bright Lead", {{Synthelle::kPolyphonyParam, 0.5},
                                                         {Synthelle::kArpStepsParam, 0.1},
                                                         {Synthelle::kDistortionTypeParam, 0.7},
                                                         {Synthelle::kArpRestartModeParam, 1.0},
                                                         {500, 0.3}});
    Synthelle synth;
    synth.setParameter(Synthelle::kPolyphonyParam, 10.0 / 63.0);
    EXPECT_TRUE(synth.loadPresetFromFile(path));
    EXPECT_DOUBLE_EQ(synth.getParameter(Synthelle::kPolyphonyParam), 10.0 / 63.0);
    // The step count is stored as (steps - 1) / 31: 3/31 is four steps, as in the test below, and
    // 15/31 is sixteen.
    EXPECT_DOUBLE_EQ(synth.getParameter(Synthelle::kArpStepsParam), 15.0 / 31.0);
    EXPECT_EQ(synth.getParameter(Synthelle::kDistortionTypeParam), 0.0);
    EXPECT_DOUBLE_EQ(synth.getParameter(Synthelle::kArpRestartModeParam), 1.0 / 3.0); // "New Chord"
    EXPECT_EQ(synth.getParameter(500), 0.3);
    EXPECT_EQ(synth.presetPath(), path);
    EXPECT_EQ(synth.presetName(), "Bright Lead");
    expectAllOn(log.named("loadState"), On::UI);
}

// Loads the same file with the lock on and off. The mode, one setting of a single step and the
// step count each have a value before the load that differs from the one after it, so each check
// tells the two cases apart.
TEST_F(SynthellePresetTest, ArpLockKeepsTheArpeggiatorSettingsOfBeforeTheLoad) {
    const int32_t stepGate = Synthelle::getArpeggiatorParameterID(4, 1);
    const std::string path = writePreset("Arp", {{Synthelle::kArpModeParam, 0.9}, {stepGate, 0.8}});
    for (const bool lock : {true, false}) {
        Synthelle synth;
        synth.setParameter(Synthelle::kArpStepsParam, 3.0 / 31.0); // four steps
        synth.setParameter(Synthelle::kArpModeParam, 0.2);
        synth.setParameter(stepGate, 0.1);
        synth.setArpLock(lock);
        synth.loadPresetFromFile(path);
        EXPECT_EQ(synth.getParameter(Synthelle::kArpModeParam), lock ? 0.2 : 0.9) << lock;
        EXPECT_EQ(synth.getParameter(stepGate), lock ? 0.1 : 0.8) << lock;
        // Without the lock the count goes to sixteen steps, although writePreset() was given no
        // step count: the load itself resets it.
        EXPECT_DOUBLE_EQ(synth.getParameter(Synthelle::kArpStepsParam), lock ? 3.0 / 31.0 : 15.0 / 31.0)
            << lock;
    }
}

TEST_F(SynthellePresetTest, APresetFileCarriesTheMetaInformation) {
    const std::string path = writePreset("Pad", {{300, 0.5}});
    const auto bytes = platform::fs::readFile(path);
    ASSERT_TRUE(bytes);
    // Built from a pair of iterators, so zero bytes in the file do not end the string and the text
    // can be searched for among binary data.
    const std::string text(bytes->begin(), bytes->end());
    const std::string meta = Synthelle::presetMetaInfo();
    EXPECT_NE(text.find(meta), std::string::npos);
    // A search that may only match at position 0 tests whether the text begins this way.
    EXPECT_EQ(meta.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MetaInfo>\n", 0), 0u);
    EXPECT_NE(
        meta.find("<Attribute id=\"KMX3UniqueID\" value=\"CC3695D88FE74881B46E6CCFFB291CFF\" type=\"string\" "
                  "flags=\"hidden|writeProtected\"/>\n</MetaInfo>"),
        std::string::npos);
    // The text ends with its last tag, with no line break or null byte counted in.
    EXPECT_EQ(meta.back(), '>');
    for (const Call& call : log.named("saveState"))
        EXPECT_EQ(call.value, 1.0); // with meta information
}

TEST_F(SynthellePresetTest, StatesLargerThanTheFirstBufferAreSavedWhole) {
    Synthelle synth;
    for (int32_t id = 0; id < 2000; ++id)
        synth.setParameter(10000 + id, 0.5); // 24 kB of state
    const auto data = synth.savePresetToData();
    ASSERT_TRUE(data);
    EXPECT_GT(data->size(), size_t(Synthelle::kPresetBufferBytes));
    Synthelle copy;
    EXPECT_TRUE(copy.loadPresetFromData(*data));
    EXPECT_EQ(copy.getParameter(11999), 0.5);
    const std::string path = (home.path() / "Big.kmxpreset").string();
    // The path through a file adds the meta information in front, and has to cope with the same
    // size.
    EXPECT_TRUE(synth.savePresetToFile(path));
    EXPECT_GT(stdfs::file_size(path), size_t(Synthelle::kPresetBufferBytes));
}

TEST_F(SynthellePresetTest, FailuresAreReportedAndWriteNothing) {
    Synthelle synth;
    const std::string missing = (home.path() / "Gone.kmxpreset").string();
    EXPECT_FALSE(synth.loadPresetFromFile(missing));
    EXPECT_EQ(synth.presetName(), "Gone"); // named all the same
    // The step count has its reset value even though there was no file to load.
    EXPECT_DOUBLE_EQ(synth.getParameter(Synthelle::kArpStepsParam), 15.0 / 31.0);
    const std::string junk = (home.path() / "Junk.kmxpreset").string();
    ASSERT_TRUE(platform::fs::writeFileAtomically(junk, std::string("not a preset")));
    EXPECT_FALSE(synth.loadPresetFromFile(junk));

    fx->failSaving = true;
    const std::string path = (home.path() / "Never.kmxpreset").string();
    EXPECT_FALSE(synth.savePresetToFile(path));
    // A failed save must not leave an empty or partial file behind.
    EXPECT_FALSE(stdfs::exists(path));
    EXPECT_FALSE(synth.savePresetToData());
}

TEST(IAudioFxLibTest, IdleRunsUnlessTheEngineStaysIdle) {
    // An instance of its own, so earlier ticks of the shared library cannot influence the result.
    IAudioFxLib library;
    // The first tick runs although the engine is idle, and the second does not. Ticks with the
    // engine awake run each time, and after them one more idle tick runs, which lets the library
    // clean up what the last blocks left.
    const struct {
        bool engineIdle;
        bool runs;
    } ticks[] = {{true, true}, {true, false}, {false, true}, {false, true}, {true, true}, {true, false}};
    for (const auto& tick : ticks)
        EXPECT_EQ(library.idleTick(tick.engineIdle, 0), tick.runs);
}

TEST(IAudioFxLibTest, IdleRunsOnceAfterTheAudioSideRetiredVersionsThoughTheEngineStaysIdle) {
    // A block rendered between two ticks that both find the engine idle may give up a replaced
    // processor tree: the next tick frees it.
    IAudioFxLib library;
    // The count is a running total, and what matters is that it has changed since the last tick:
    // going from 0 to 2 gives one run, not two, and the repeated 2 gives none until 3 arrives.
    const struct {
        uint64_t retired;
        bool runs;
    } ticks[] = {{0, true}, {0, false}, {2, true}, {2, false}, {2, false}, {3, true}, {3, false}};
    for (size_t i = 0; i < std::size(ticks); ++i)
        EXPECT_EQ(library.idleTick(true, ticks[i].retired), ticks[i].runs) << "tick " << i;
}

/** Counts the library's idle passes. */
class CountingIdleHandler final : public Brimvale::Kmx::IIdleHandler {
public:
    // Offers no further interfaces, and clears the result pointer as the interface convention
    // demands on failure.
    Brimvale::tresult findInterface(const Brimvale::FUID&, void** obj) override {
        *obj = nullptr;
        return Brimvale::kNoInterface;
    }
    // Not really counted: the handler is a local variable of the test and lives until its scope
    // ends, whatever the platform retains or releases.
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
    void onIdle() override { ++idles; }

    // Raised on the UI queue and read on the test's thread.
    std::atomic<int> idles{0};
};

TEST(IAudioFxLibTest, TheIdleTimerRunsTheLibraryIdleUntilStopped) {
    CountingIdleHandler handler;
    std::atomic<int>& idles = handler.idles;
    IAudioFxLib& library = IAudioFxLib::sharedInstance();
    library.globalInit();
    library.globalInit(); // a second synth: nothing more
    // Registered on the queue on which the idle runs, so the list of handlers cannot change in the
    // middle of a pass.
    library.getUIQueue().sync([&] { Brimvale::Kmx::AudioPlatform::instance()->addIdleHandler(&handler); });
    Sonnery engine; // awake, so every tick runs the idle
    engine.setIdle(false);
    // Polls for up to 300 x 10 ms = 3 s and stops as soon as three passes were seen, so a slow
    // machine gets time and a fast one does not wait.
    for (int i = 0; i < 300 && idles < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(idles.load(), 3);
    library.stopIdleTimer();
    library.getUIQueue().sync([] {}); // a firing in progress has finished
    const int stopped = idles.load();
    // Long enough for a timer that was still running to fire again; the count must not move.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(idles.load(), stopped);
    // The handler is about to go out of scope, so the platform must forget it first.
    library.getUIQueue().sync([&] { Brimvale::Kmx::AudioPlatform::instance()->removeIdleHandler(&handler); });
    library.startIdleTimer(); // the synths of the later cases have their idle again
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

/** The host's synth rows of a continuous type, on which any value stays as set. */
std::vector<int32_t> continuousHostIds() {
    std::vector<int32_t> ids;
    const Sonvar::ParameterTable& table = Sonvar::synthParameterTable();
    for (int32_t i = 0; i < Sonvar::kSynthHostParameterCount; ++i) {
        const Sonvar::ParameterDef& row = table.rows[i];
        // Rows with steps are left out because a value such as 0.5 could be moved to the nearest
        // step, and the exact comparison in the test below would fail.
        if (row.type != nullptr && row.type->stepCount() == 0 && (row.flags & Sonvar::kSynthDataRow) == 0)
            ids.push_back(row.id);
    }
    return ids;
}

constexpr int32_t kFilterCutoff = 66;

// Uses no recording fixture, so the synths here are the library's real ones. Values go through a
// file and through memory into other synths, and the file is read again after its writer is gone.
TEST(SynthelleRealEntryTest, MakesPlaysSavesAndRestoresASynthThroughTheLibrary) {
    testing::TempHome home;
    const std::string path = (home.path() / "Real.kmxpreset").string();
    {
        Synthelle synth(48000.0f);
        ASSERT_TRUE(synth.hasInstance());
        synth.setParameter(kFilterCutoff, 0.25);
        EXPECT_EQ(synth.getParameter(kFilterCutoff), 0.25);
        EXPECT_FALSE(synth.getParameterValueString(kFilterCutoff).empty());
        synth.setKey(60, true, 0.8f);
        // Starts from ones; the check that follows only asks for finite samples, and the tests
        // further down look at the level.
        std::vector<float> left(512, 1.0f), right(512, 1.0f);
        float* buffers[] = {left.data(), right.data()};
        synth.calculateStereoBuffer(buffers, 512);
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << i;
        synth.setKey(60, false, 0.0f);
        ASSERT_TRUE(synth.savePresetToFile(path));
        const auto data = synth.savePresetToData();
        ASSERT_TRUE(data);
        // Made while the first synth still exists, so the two must keep their values apart.
        Synthelle copy;
        ASSERT_TRUE(copy.loadPresetFromData(*data));
        EXPECT_EQ(copy.getParameter(kFilterCutoff), 0.25);
    }
    Synthelle restored;
    // Many changes before any block: each reaches the synth.
    const std::vector<int32_t> ids = continuousHostIds();
    // With an empty list the two loops below would pass without testing anything.
    ASSERT_GT(ids.size(), 100u);
    for (int32_t id : ids)
        restored.setParameter(id, 0.5);
    // A loop of its own, after all the values were set: a change lost among the many before the
    // first block would show here.
    for (int32_t id : ids)
        ASSERT_EQ(restored.getParameter(id), 0.5) << id;
    ASSERT_TRUE(restored.loadPresetFromFile(path));
    // The loop above may have left 0.5 here, so 0.25 can only come from the file.
    EXPECT_EQ(restored.getParameter(kFilterCutoff), 0.25);
    EXPECT_EQ(restored.presetName(), "Real");
}

/** The peak of `blocks` blocks of a held note, the library's idle running between blocks as
    its timer does while the app's engine plays. */
struct Rendered {
    float peak = 0;
};
// Presses key 57, renders the blocks one by one and releases the key at the end. The release
// itself is not rendered, so the note is still sounding when the function returns. At 44100 Hz, 40
// blocks of 512 frames are about 0.46 s.
Rendered renderHeldNote(Synthelle& synth, int32_t blocks) {
    IAudioFxLib& library = IAudioFxLib::sharedInstance();
    library.getUIQueue().sync([] { Brimvale::Synthelle::audioFxIdle(); });
    synth.setKey(57, true, 0.8f);
    Rendered out;
    for (int32_t b = 0; b < blocks; ++b) {
        library.getUIQueue().sync([] { Brimvale::Synthelle::audioFxIdle(); });
        std::vector<float> left(512, 0.0f), right(512, 0.0f);
        float* buffers[] = {left.data(), right.data()};
        synth.calculateStereoBuffer(buffers, 512);
        for (float s : left) {
            // EXPECT because the ASSERT macros return without a value and can only be used in
            // functions that return void.
            EXPECT_TRUE(std::isfinite(s));
            out.peak = std::max(out.peak, std::abs(s));
        }
    }
    synth.setKey(57, false, 0.0f);
    return out;
}

// All ten exist at once and are played one after the other. A synth made after they are gone shows
// that what they share in the library was not torn down with them.
TEST(SynthelleRealEntryTest, TenSynthsAreMadePlayedAndDestroyedOnTheUIQueue) {
    constexpr int32_t kSynths = 10;
    std::vector<std::unique_ptr<Synthelle>> synths;
    for (int32_t i = 0; i < kSynths; ++i) {
        synths.push_back(std::make_unique<Synthelle>(44100.0f));
        ASSERT_TRUE(synths.back()->hasInstance());
    }
    for (auto& synth : synths) EXPECT_GT(renderHeldNote(*synth, 8).peak, 0.01f);
    synths.clear(); // each goes on the UI queue: the plug-in's terminate, then the engine
    Synthelle after(44100.0f);
    EXPECT_GT(renderHeldNote(after, 8).peak, 0.01f) << "the library plays on";
}

TEST(SynthelleRealEntryTest, AHeldKeySoundsBelowFullScaleOnEachInstance) {
    Synthelle open(44100.0f);
    ASSERT_TRUE(open.hasInstance());
    const Rendered bright = renderHeldNote(open, 40);
    EXPECT_GT(bright.peak, 0.01f);
    EXPECT_LT(bright.peak, 1.0f);
    // The key is up again, so this answer comes from the output, where the note's release has yet
    // to be rendered.
    EXPECT_FALSE(open.isSilent());

    // A second instance beside the first plays too.
    Synthelle second(44100.0f);
    const Rendered other = renderHeldNote(second, 40);
    // The tolerance is 5 % of the first peak, not a fixed amount, so the check does not depend on
    // how loud the default sound is.
    EXPECT_NEAR(other.peak, bright.peak, 0.05f * bright.peak);
}

TEST(SynthelleRealEntryTest, AClosedFilterQuietensTheNextNote) {
    Synthelle open(44100.0f);
    const float bright = renderHeldNote(open, 20).peak;
    Synthelle closed(44100.0f);
    closed.setParameter(kFilterCutoff, 0.1);
    std::vector<float> left(512), right(512);
    float* buffers[] = {left.data(), right.data()};
    // Ten blocks, about 116 ms, run before the note, so the low cutoff has reached the audio side
    // by the time the key goes down.
    for (int32_t b = 0; b < 10; ++b) {
        closed.calculateStereoBuffer(buffers, 512);
        IAudioFxLib::sharedInstance().getUIQueue().sync([] { Brimvale::Synthelle::audioFxIdle(); });
    }
    const float dark = renderHeldNote(closed, 20).peak;
    // The closed synth still has to sound, or a synth that plays nothing would pass the comparison
    // below.
    EXPECT_GT(dark, 0.0f);
    EXPECT_LT(dark, 0.25f * bright) << "a low cutoff takes most of the sound away";
}

/** Level and highs (above 2 kHz) of a second of key 48 on a new synth that rendered one block,
    then had its wave and cutoff set: no block runs between the changes and the note, as when
    the song is stopped before a mixdown. */
struct Band {
    double level = 0, high = 0;
};
Band bandsOfANoteAfter(double wave, double cutoff) {
    // The integer division gives 689 blocks of 64 frames, 44096 in all, just short of a second.
    constexpr int32_t kOscWave = 20, kFrames = 64, kBlocks = 44100 / kFrames;
    Synthelle synth(44100.0f);
    std::vector<float> left(128), right(128), played;
    float* buffers[] = {left.data(), right.data()};
    // The one block before the changes: the synth is already running when they arrive, and they
    // are still pending when the key goes down.
    synth.calculateStereoBuffer(buffers, 128);
    synth.setParameter(kOscWave, wave);
    synth.setParameter(kFilterCutoff, cutoff);
    synth.setKey(48, true, 0.8f);
    for (int32_t b = 0; b < kBlocks; ++b) {
        synth.calculateStereoBuffer(buffers, kFrames);
        // The buffers hold 128 frames but these blocks fill only 64, so only the first half is
        // taken.
        played.insert(played.end(), left.begin(), left.begin() + kFrames);
    }
    synth.setKey(48, false, 0.0f);
    return {test::rmsAbove(played, 44100, 0), test::rmsAbove(played, 44100, 2000)};
}

// Three notes differ from one another in one setting at a time: sine against saw with the same
// cutoff, and low against open cutoff with the same saw. A missing change in either parameter
// would therefore show in its own comparison.
TEST(SynthelleRealEntryTest, TheWaveAndTheCutoffSetJustBeforeANoteShapeItsHighs) {
    constexpr double kSine = 0.0, kSaw = 0.5, kOpen = 0.8, kLow = 0.56;
    const Band saw = bandsOfANoteAfter(kSaw, kOpen);
    const Band sine = bandsOfANoteAfter(kSine, kOpen);
    const Band dark = bandsOfANoteAfter(kSaw, kLow);
    // All three must sound first, because a silent note would pass the two upper limits below.
    for (const Band& band : {saw, sine, dark}) EXPECT_GT(band.level, 0.01);
    // The saw's highs are the yardstick for the other two, so they have to be a real part of its
    // sound.
    EXPECT_GT(saw.high, 0.01 * saw.level) << "a saw with the filter open is bright";
    EXPECT_LT(sine.high, 0.05 * saw.high) << "a sine has next to no highs";
    EXPECT_LT(dark.high, 0.25 * saw.high) << "a low cutoff takes most of the saw's highs";
}

TEST(SynthelleRealEntryTest, ClosingTheFilterQuietensAHeldNote) {
    // Two synths hold the same note; one of them has its filter closed while the note sounds.
    Synthelle open(44100.0f), closed(44100.0f);
    IAudioFxLib& library = IAudioFxLib::sharedInstance();
    std::vector<float> left(512), right(512);
    float* buffers[] = {left.data(), right.data()};
    // Renders one block and gives its level on the left. Each call moves the synth on by a block,
    // so both synths get exactly one call per round to stay in step. The buffers can be shared
    // because the level is worked out before the next call.
    const auto levelOf = [&](Synthelle& synth) {
        synth.calculateStereoBuffer(buffers, 512);
        double energy = 0;
        for (float s : left)
            energy += double(s) * s;
        return std::sqrt(energy / 512.0);
    };
    library.getUIQueue().sync([] { Brimvale::Synthelle::audioFxIdle(); });
    open.setKey(57, true, 0.8f);
    closed.setKey(57, true, 0.8f);
    double openLevel = 0, closedLevel = 0;
    for (int32_t b = 0; b < 48; ++b) {
        library.getUIQueue().sync([] { Brimvale::Synthelle::audioFxIdle(); });
        // Blocks 0 to 7 show that the two synths match, and the filter closes before block 8.
        // Blocks 8 to 39, about 0.37 s, are left unchecked while the sound settles, and blocks 40
        // to 47 are summed up for the comparison.
        if (b == 8) closed.setParameter(kFilterCutoff, 0.1);
        const double a = levelOf(open), c = levelOf(closed);
        if (b < 8) {
            // The small constant keeps the tolerance above zero when a block is silent, as the
            // first ones may be.
            EXPECT_NEAR(c, a, 0.05 * a + 1e-6) << "block " << b;
        }
        if (b >= 40) {
            openLevel += a;
            closedLevel += c;
        }
    }
    open.setKey(57, false, 0.0f);
    closed.setKey(57, false, 0.0f);
    // Without sound from the open synth the ratio below would mean nothing.
    EXPECT_GT(openLevel, 0.0);
    EXPECT_LT(closedLevel, 0.25 * openLevel) << "the sounding note follows the cutoff";
}

} // namespace
} // namespace tonaro

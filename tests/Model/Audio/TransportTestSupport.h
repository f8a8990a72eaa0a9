#pragma once
// Doubles and fixtures of the transport tests: a thread-safe host clock, a pacing sleep
// that moves that clock and can hold the playback thread, a MIDI output that records
// bytes, loaded sounds and an engine root without hardware.

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Model/Audio/Metronome.h"
#include "Model/Audio/Trigger.h"
#include "Model/IO/MidiIO.h"
#include "Model/Project/Song.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Model/Project/MidiEvent.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/HostTime.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/Sonnery/SonneryDoubles.h"
#include "tests/support/TempHome.h"

namespace tonaro::testing {

/** A host clock that moves only when told; safe to read from any thread. Installed for
    its lifetime. */
class SteppedClock final : public platform::Clock {
public:
    explicit SteppedClock(uint64_t start = 1'000'000'000ull) : nanos_(start) { platform::setClockForTesting(this); }
    ~SteppedClock() override { platform::setClockForTesting(nullptr); }
    uint64_t monotonicNanos() override { return nanos_.load(); }
    uint64_t wallMicros() override { return nanos_.load() / 1000; }
    void advanceNanos(uint64_t ns) { nanos_ += ns; }

private:
    std::atomic<uint64_t> nanos_;
};

/** The sequencer's pacing sleep: moves the clock by the time asked and holds the thread once its budget of sleeps is used up, until more are
    allowed or the transport stops. */
class SteppedSleep {
public:
    struct Call {
        int32_t cursor; // song cursor when the thread went to sleep
        double seconds;
    };

    SteppedSleep(SteppedClock& clock, std::function<int32_t()> cursor) : clock_(clock), cursor_(std::move(cursor)) {}

    std::function<void(double)> function() {
        return [this](double seconds) { sleep(seconds); };
    }
    /** Stops holding the thread when this answers false (the transport's playing flag). */
    void setRunning(std::function<bool()> running) { running_ = std::move(running); }
    /** Lets `n` more sleeps return; a held thread goes on. */
    void allow(int n) {
        std::lock_guard<std::mutex> lock(mutex_);
        budget_ += n;
        held_ = false;
        changed_.notify_all();
    }
    void allowAll() { allow(1 << 30); }
    /** Waits until the thread is held (true) or 5 s passed. */
    bool waitUntilHeld() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [this] { return held_; });
    }
    std::vector<Call> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

private:
    void sleep(double seconds) {
        std::unique_lock<std::mutex> lock(mutex_);
        calls_.push_back({cursor_(), seconds});
        clock_.advanceNanos(uint64_t(std::llround(seconds * 1e9)));
        ++count_;
        while (count_ > budget_ && (!running_ || running_())) {
            held_ = true;
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::milliseconds(1));
        }
    }

    SteppedClock& clock_;
    std::function<int32_t()> cursor_;
    std::function<bool()> running_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
    int count_ = 0;
    int budget_ = 0;
    bool held_ = false;
};

/** A MIDI output that records what is sent, with the song cursor at the time. */
class RecordingMidiIO final : public MidiIO {
public:
    struct Sent {
        std::vector<uint8_t> bytes;
        uint8_t port;
        int32_t cursor;
    };
    std::function<int32_t()> cursor = [] { return 0; };
    bool connected = false;

    void midiOut(const MidiEvent& event, uint8_t port) override {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<uint8_t> bytes = getSystemMessageBytes(event);
        if (bytes.empty()) bytes = {uint8_t(0x80 + event.type() * 0x10 + (event.channel() - 1)), event.key()};
        sent_.push_back({bytes, port, cursor()});
    }
    bool hasConnection() const override { return connected; }
    std::vector<Sent> sent() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return sent_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        sent_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Sent> sent_;
};

/** A 16-bit mono WAV file of `frames` frames at a constant level, loaded into memory. */
std::shared_ptr<SNSound> makeLoadedSound(const TempHome& home, uint32_t frames, float rate = 44100.0f,
                                         int16_t level = 8192);

/** An engine root whose engine opens no device, with one output bus; the other engine
    objects are real. */
struct HeadlessEngine {
    HeadlessEngine() { root->router().setOutputBusCount(1); }
    CallLog log;
    ManualScheduler scheduler;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>(log);
    std::unique_ptr<Sonnery> root = std::make_unique<Sonnery>(Sonnery::Components{
        engine, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, scheduler.function()});
};

/** What the trigger and the transport play through: a temporary home, a stepped host clock
    with a 1/1 timebase, a headless engine, a song on a fake automation store, a metronome
    and settings. */
struct TransportWorld {
    TempHome home;
    SteppedClock clock;
    HeadlessEngine engine;
    FakeAutomator automator;
    Song song{automator};
    Metronome metronome;
    Settings settings;
    PWThread clockThread{platform::Timebase{1, 1}};

    Trigger::Services triggerServices() { return {engine.root.get(), &song, &metronome, &settings, &clockThread}; }
};

} // namespace tonaro::testing

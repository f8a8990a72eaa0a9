/*
 * Plays, records and renders a song tick by tick on a playback thread of its own. setPlaying()
 * starts that thread, and runTickLoop() takes each tick through pacing or rendering, the recording
 * and position rules, and advance(), which queues the next tick. Recording opens regions and audio
 * writers on armed tracks; a stop or a cycle jump closes them, and the save follows once no audio
 * take is pending. monitor_ guards starts and stops, playbackLock_ is held for the length of a
 * run, and lifeline_ tells delayed blocks whether the sequencer still exists.
 */
#include "Model/Audio/Sequencer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Model/Audio/Arpeggiator.h"
#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Metronome.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Audio/RecordedTakeConverter.h"
#include "Model/Audio/RecordingFileNames.h"
#include "Model/Audio/Trigger.h"
#include "Model/File/AudioFileConverter.h"
#include "Model/File/FileManager.h"
#include "Model/IO/MidiIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongRegionEditor.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNInputMonitor.h"
#include "Sonnery/Input/SNInputType.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNRecorder.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Player/SNSynthTemplate.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNAudioFileWriter.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Dispatch.h"
#include "platform/Thread.h"

namespace tonaro {

using platform::post;

namespace {

/** One take's share of the count of takes being saved: its action runs once, when it goes. */
class SequencerTakeSaving final {
public:
    explicit SequencerTakeSaving(std::function<void()> countOff) : countOff_(std::move(countOff)) {}
    ~SequencerTakeSaving() {
        // An exception leaving a destructor would end the program, so it is logged here instead.
        try {
            countOff_();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "recording: counting a saved take off failed: %s\n", e.what());
        }
    }
    // A copy would count the same take off twice; the holders share one object through a
    // shared_ptr.
    SequencerTakeSaving(const SequencerTakeSaving&) = delete;
    SequencerTakeSaving& operator=(const SequencerTakeSaving&) = delete;

private:
    std::function<void()> countOff_;
};

// The pauses and delays below are in seconds.
constexpr double kMixdownStartPause = 0.1;
constexpr double kInstrumentPollSeconds = 0.01;
constexpr int kInstrumentPolls = 3000; // 30 s at most for instruments still loading: a slow load must not drop notes
constexpr double kHostStartPause = 0.02;
constexpr double kMidiStartPause = 0.001;
constexpr double kHousekeepingDelay = 0.6;
constexpr double kNanosPerSecond = 1e9;
constexpr int32_t kAnyTarget = std::numeric_limits<int32_t>::max();
constexpr int32_t kAnyNonZeroNote = std::numeric_limits<int32_t>::max();
constexpr int32_t kAny = -1;
constexpr uint8_t kSustainController = 64;
// A track with this port number has no external output, and silenceTrack() sends it no note-offs.
constexpr uint8_t kNoMidiPort = 255;
constexpr int32_t kSequencerSource = 6;
// Reported to hosts as the lower number of the time signature, whatever the song's signature() is.
constexpr int kBeatUnit = 4;
// Used for the popup's text. The limit that ends a recording comes from kRecordingLimitSeconds, so
// the two have to be changed together.
constexpr float kRecordingLimitHours = 4.0f;

/** Key-ups for the playing keys on their channels, then sustain off on channel 1. */
void silenceHostedUnit(SNAudioUnitExtNode& node, const MidiTrackEventList::EventList& playingKeys) {
    constexpr uint8_t kFirstChannel = 1;
    for (const auto& key : playingKeys)
        node.setKey(key->key(), false, 0.0f, key->channel());
    node.setCC(kSustainController, 0, kFirstChannel);
}

// The constructor builds one event per message type, and the sends reuse it instead of allocating
// on the playback thread.
std::shared_ptr<MidiEvent> systemEvent(int32_t type) {
    auto event = std::make_shared<MidiEvent>();
    event->setType(type);
    event->setIdNumber(1);
    return event;
}

} // namespace

/** The playback thread's view of one run. */
struct Sequencer::Run {
    // The tick being handled. advance() compares it with the song's cursor and takes a difference
    // as a move from outside.
    int32_t cursor = 0;
    // Tick of the last resynchronise(), from which pace() and renderMixdownBlock() measure.
    int32_t startCursor = 0;
    uint16_t ticksPerBeat = 48;
    uint16_t ticksPerBar = 192;
    // Zero until the first resynchronise(), which prepareRun() forces by raising
    // playbackTimingChanged_.
    uint64_t nanosPerTick = 0;
    float samplesPerTick = 0;
    uint32_t blockFrames = kOfflineBlockFrames;
    // Tick at which a mixdown's tail is cut off even if the engine has not gone idle.
    float tailLimit = 0;
    /** A mixdown's render reached its end (the range, or the tail's). */
    bool mixdownRendered = false;
    // In ticks, counted from where the run began, or from 0 when it began in a count-in before the
    // song.
    int64_t recordingLimit = 0;
    // Ticks between two MIDI clocks; at least 1, because it is used as a divisor.
    uint8_t clockDivisor = 2;
    // Limits the precaching to one request per pass of a cycle; applyPositionRules() clears it at
    // the jump.
    bool loopPrecached = false;
    // When idling was allowed before the run, endRun() allows it again.
    bool idleWasAllowed = true;
    // Clock units times numer over denom are nanoseconds.
    platform::Timebase timebase{1, 1};
};

Sequencer::Sequencer() : Sequencer(Services{}) {}

// Services left null fall back to the shared instances. The observers are installed last, when the
// services and the saving queue that their callbacks can reach are in place.
Sequencer::Sequencer(Services services)
    : services_(std::move(services)), midiClockEvent_(systemEvent(MidiEvent::kTimingClock)),
      midiStartEvent_(systemEvent(MidiEvent::kStart)), midiContinueEvent_(systemEvent(MidiEvent::kContinue)),
      midiStopEvent_(systemEvent(MidiEvent::kStop)), midiSongPosEvent_(systemEvent(MidiEvent::kSongPosition)),
      lifeline_(std::make_shared<Lifeline>()) {
    // Blocks that may outlive the sequencer hold the lifeline rather than `this`; they lock it and
    // look at self before they touch anything.
    lifeline_->self = this;
    if (!services_.sonnery) services_.sonnery = &Sonnery::sharedInstance();
    if (!services_.song) services_.song = &Project::sharedInstance().song();
    if (!services_.metronome) services_.metronome = &InstrLibrary::sharedInstance().metronome();
    if (!services_.midiIO) services_.midiIO = &MidiIO::sharedInstance();
    if (!services_.trigger) services_.trigger = &Trigger::sharedInstance();
    if (!services_.mixdown) services_.mixdown = &Mixdown::sharedInstance();
    if (!services_.settings) services_.settings = &Settings::sharedInstance();
    if (!services_.clock) services_.clock = &PWThread::sharedInstance();
    if (!services_.saveInBackground)
        services_.saveInBackground = [](int32_t type, uint16_t track) {
            Project::sharedInstance().saveInBackgroundWithUndoType(type, track);
        };
    if (!services_.takeHistoryTurn)
        services_.takeHistoryTurn = [] { return Project::sharedInstance().takeHistoryTurn(); };
    if (!services_.audioController) services_.audioController = &AudioController::sharedInstance();
    if (!services_.converter) services_.converter = &AudioFileConverter::sharedInstance();
    if (!services_.saveRecording)
        services_.saveRecording = [](const std::vector<std::shared_ptr<RegionTemplate>>& recordedMidiRegions,
                                     bool keptTakes) {
            if (!keptTakes) return; // the song is as before: no undo step, the redo steps stay
            Project& project = Project::sharedInstance();
            project.saveWithUndoType(kRecordingUndoType, 0);
            if (project.quantization().autoQ) project.applyAutoQuantizeToRegions(recordedMidiRegions);
        };
    soundLaneSavingQueue_ = std::make_unique<platform::DispatchQueue>("audioFileWriteQueue");
    installPlayStateBlock();
    auto& center = platform::NotificationCenter::defaultCenter();
    tempoObserver_ =
        center.observe("tempoChanged", nullptr, [this](const platform::Notification&) { updateTiming(); });
    // A new route can bring another sample rate, on which samplesPerTick() depends, so the
    // recording is closed and a running playback is timed anew.
    routeObserver_ = center.observe("SNAudioRouteChanged", nullptr, [this](const platform::Notification&) {
        stopRecording();
        updateTiming();
    });
    playheadObserver_ = center.observe("playheadChanged", nullptr,
                                       [this](const platform::Notification&) { updateRecordedRegions(); });
}

// Taking the lifeline's lock waits for a block that is using the sequencer, and later blocks find
// null. The transport stops before the saving queue goes, because the stop can still queue takes
// whose blocks hold `this`.
Sequencer::~Sequencer() {
    {
        std::lock_guard<std::mutex> guard(lifeline_->lock);
        lifeline_->self = nullptr;
    }
    tempoObserver_ = {};
    routeObserver_ = {};
    playheadObserver_ = {};
    setPlaying(false);
    joinFinishedThread();
    soundLaneSavingQueue_.reset(); // completes the queued takes
    // The play state block captures `this`, so the engine has to let go of it.
    services_.sonnery->setPlayStateBlock({});
}

Sequencer& Sequencer::sharedInstance() {
    static Sequencer* instance = new Sequencer(); // lives for the process
    return *instance;
}

// Timing

uint64_t Sequencer::nanosecondsPerTick(float tempo, uint16_t ticksPerBeat) {
    // At 120 beats a minute and 48 ticks a beat there are 5760 ticks a minute, so a tick lasts
    // 10,416,666 ns after truncation. pace() multiplies this value from the last resynchronise(),
    // so the lost fraction adds up only until the next one.
    const float ticksPerMinute = tempo * float(ticksPerBeat);
    return uint64_t((kNanosPerSecond / ticksPerMinute) * 60.0);
}

float Sequencer::samplesPerTick(float sampleRate, float tempo, uint16_t ticksPerBeat) {
    // At 44,100 Hz, 120 beats a minute and 48 ticks a beat this is 2,646,000 / 5760 = 459.375
    // samples. The fraction is kept because renderMixdownBlock() multiplies the value by a number
    // of ticks.
    return sampleRate * 60.0f / (tempo * float(ticksPerBeat));
}

float Sequencer::seconds(int32_t ticks) const {
    return services_.song->convertTicksToSeconds(ticks);
}

void Sequencer::sleep(double seconds) const {
    if (services_.sleep)
        services_.sleep(seconds);
    else
        platform::Thread::sleepFor(seconds);
}

bool Sequencer::mixdownRunning() const {
    return services_.mixdown->running();
}

bool Sequencer::offlineMixdown() const {
    // Such a run is not tied to the clock: the loop skips pace() and renders as fast as it can.
    return mixdownRunning() && !services_.mixdown->realtime();
}

// Transport

void Sequencer::setPlaying(bool playing) {
    // Starting while playing does nothing, whereas a stop while stopped still joins a finished
    // thread. A start holds the monitor throughout.
    if (playing) {
        platform::MonitorGuard lock(monitor_);
        if (playing_.load()) return;
        joinFinishedThread(); // a run that ended by itself has left its loop
        playing_.store(true);
        if (SNAudioUnitExt* au = services_.sonnery->audioUnitExt()) au->clearAutomationHistory(false);
        // stopTransport() compares this count with the one at the end; a difference means the run
        // changed automation that has to be saved.
        prevAutomationValueCount_.store(services_.song->automator().getValueCountForType(0, kAnyTarget));
        // The place stopTransport() can return to. A count-in has already moved the cursor back by
        // now.
        services_.song->setLastCursor(services_.song->cursor());
        {
            // The new thread itself reaches joinFinishedThread() when it ends by itself, and reads
            // thread_ there, so the assignment needs the lock.
            std::lock_guard<std::mutex> guard(threadLock_);
            thread_ = platform::Thread::start("playback", [this] { playbackThread(); });
        }
        post("playbackChanged");
        return;
    }
    // Counted before the state is read: a mixdown's start sets it playing and then reads the
    // count, so that one of the two sees the other.
    stopRequests_.fetch_add(1);
    {
        platform::MonitorGuard lock(monitor_);
        if (playing_.load()) stopTransport();
    }
    // Also the thread of a run that ended by itself (a mixdown's), which the app's end stops
    // no other way. Outside the monitor: a thread that ended by itself may be waiting for it.
    joinFinishedThread();
}

bool Sequencer::holdsRunThreadForTesting() const {
    std::lock_guard<std::mutex> guard(threadLock_);
    return thread_.joinable();
}

void Sequencer::collectEndedRun() {
    // A run in progress is left alone; this releases only the thread of one that is over.
    if (!playing_.load()) joinFinishedThread();
}

// The handle is moved out under the lock and joined outside it: one caller gets it, and a run that
// ends by itself can still take the lock on its way through setPlaying(false). That call returns
// early, since a thread cannot join itself.
void Sequencer::joinFinishedThread() {
    std::thread finished;
    {
        std::lock_guard<std::mutex> guard(threadLock_);
        if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return;
        finished = std::move(thread_);
    }
    finished.join();
}

// Called with monitor_ held. playing_ is cleared first because that is what makes the loop leave;
// waiting for playbackLock_ before it could block for good.
void Sequencer::stopTransport() {
    Song& song = *services_.song;
    playing_.store(false);
    const bool wasRecording = recording_.load();
    if (wasRecording) setRecording(false);
    if (SNAudioUnitExt* au = services_.sonnery->audioUnitExt()) au->clearAutomationHistory(false);
    playbackLock_.wait(); // the playback thread has left its loop
    // A stop in a count-in can leave the cursor before the song; it then goes to tick 0.
    if (song.cursor() < 0) {
        song.setCursor(0);
        song.setLastCursor(0);
    } else if (services_.settings->returnToStartOnStop() && !mixdownRunning()) {
        // lastCursor() was taken after the count-in moved the cursor back. A recording from tick
        // 768 with a count-in of 192 ticks stored 576, and 576 + 192 leads back to 768.
        song.setCursor(song.lastCursor() + (wasPrecounting_.load() ? countInTicks() : 0));
        wasPrecounting_.store(false);
    }
    precounting_.store(false);
    Automator& automator = song.automator();
    // Every write pass ends with the run, also one that wrote as many points as it erased: a
    // lane left overwritten would not play and the next run would erase it.
    const bool passEnded = automator.clearOverwriteFlags();
    if (passEnded || automator.getValueCountForType(0, kAnyTarget) != prevAutomationValueCount_.load()) {
        // After a recording, finishRecording() updates the length once the takes are in.
        if (!wasRecording) song.updateLengthAllowDecrease(false);
        services_.saveInBackground(kAutomationUndoType, 0);
        post("automationRecorded");
    }
    // Given back only here, so the thread of a new run waits in playbackThread() until the cursor
    // and the automation are settled.
    playbackLock_.signal();
    platform::DispatchQueue::global(platform::QueuePriority::Low)
        .after(platform::Seconds(kHousekeepingDelay), [lifeline = lifeline_] {
            std::lock_guard<std::mutex> guard(lifeline->lock);
            Sequencer* self = lifeline->self;
            // Looked at when the block runs, not when it is queued: a new run or a loading project
            // within the 0.6 s leaves the caches as they are.
            if (!self || self->playing_.load() || Project::sharedInstance().loading()) return;
            self->services_.song->freeUnusedSoundCaches();
            self->services_.song->precacheSoundCaches();
        });
    post("playbackChanged");
}

int32_t Sequencer::countInTicks() const {
    // 32 bits: the bar count times a long bar overflows 16; never more than the song can hold.
    const int32_t ticks =
        int32_t(services_.metronome->countInBars()) * int32_t(services_.song->ticksPerBar());
    return std::min(ticks, int32_t(Song::kMaxTicks));
}

void Sequencer::setRecording(bool recording) {
    // Asking for the present state does nothing, so a stop, a route change and a punch-out can
    // each call this without knowing about the others.
    if (recording == recording_.load()) return;
    if (recording)
        startRecording();
    else
        endRecording();
    post("playbackChanged");
}

void Sequencer::stopRecording() {
    setRecording(false);
}

void Sequencer::setMidiClockEnabled(bool enabled) {
    if (midiClockEnabled_.exchange(enabled) != enabled) post("settingChanged");
}

void Sequencer::updateTiming() {
    // The playback thread picks the flag up at its next pass. A stopped transport needs no flag,
    // since prepareRun() raises it for each run.
    if (playing_.load()) playbackTimingChanged_.store(true);
}

void Sequencer::updateBeat() {
    const Song& song = *services_.song;
    // Beats count from 1: cursor 96 at 48 ticks a beat is beat 3.0. In a count-in the absolute
    // value turns -48 into beat 2.0.
    services_.sonnery->setBeat(std::fabs(double(song.cursor()) / double(song.ticksPerBeat())) + 1.0);
}

void Sequencer::sendSystemEvent(const MidiEvent& event) {
    services_.midiIO->midiOut(event, MidiIO::kAnyPort);
}

void Sequencer::sendSongPosOverMidi() {
    if (!midiClockEnabled_.load()) return;
    // During a count-in the receivers are told where the recording will start, not the tick being
    // counted.
    const int32_t t = precounting_.load() ? recordingStartTick_.load() : services_.song->cursor();
    // MIDI gives the song position in sixteenths and knows no negative one. The same event object
    // is rewritten for each send.
    midiSongPosEvent_->setPos(t < 0 ? 0 : uint32_t(t / kTicksPerSixteenth));
    sendSystemEvent(*midiSongPosEvent_);
}

// Playback thread

void Sequencer::playbackThread() {
    if (services_.raisePriority) platform::setCurrentThreadPriority(kThreadPriority);
    progress_.store(0.0f);
    playbackLock_.wait();
    Run run;
    prepareRun(run);
    startMidiClock(run);
    // A stop may have come while the thread was waiting for the lock or preparing the run.
    // endRun() follows even then, because it gives playbackLock_ back.
    if (playing_.load()) runTickLoop(run);
    endRun(run);
}

void Sequencer::prepareRun(Run& run) {
    Sonnery& sonnery = *services_.sonnery;
    Song& song = *services_.song;
    Mixdown& mixdown = *services_.mixdown;
    // The lanes' values where the run starts, before the engine wakes for it (a bus woken takes
    // its fader's value at once): a cursor that stood there already applied nothing when set.
    // A lane overwritten already was written at this tick since Play, before the thread ran: its
    // points stay.
    song.automator().applyPlayback(uint32_t(std::max(song.cursor(), 0)), Automator::Overwritten::Keep);
    sonnery.router().resetClipping();
    run.idleWasAllowed = sonnery.idleAllowed();
    // The engine must not go idle in the middle of a run. applyMixdownEnd() allows it again, as
    // idling is how the end of a tail is recognised.
    sonnery.setIdleAllowed(false);
    sonnery.setIdle(false);
    const bool hostConnected = (sonnery.interAppAudio() && sonnery.interAppAudio()->connected()) ||
                               (sonnery.audioUnitExt() && sonnery.audioUnitExt()->isConnected());
    const Settings& settings = *services_.settings;
    // A run in step with a device or a host takes over the engine's buffer length; otherwise the
    // offline block size stays.
    if (settings.mixdownRealtime() || (hostConnected && settings.mixdownCompatibility()))
        run.blockFrames = sonnery.engine().getBufferLength();
    if (mixdown.running()) {
        sleep(kMixdownStartPause);
        waitForLoadingInstruments();
    } else if (hostConnected)
        sleep(kHostStartPause);
    song.calculateEventsAndNotify(false);
    // Sources left over from before must not sound at this run's first triggerSourceCache().
    services_.trigger->emptySourceCache();

    const int32_t c0 = song.cursor();
    run.ticksPerBeat = song.ticksPerBeat();
    run.ticksPerBar = song.ticksPerBar();
    const float rangeStart = float(mixdown.rangeStartTick()), rangeEnd = float(mixdown.rangeEndTick());
    // Two bars, or twice the range's length after its end, whichever is later. With bars of 192
    // ticks, a range from 768 to 1536 gives 1536 + 2 * 768 = 3072, while one from 0 to 96 gives
    // 384 because 96 + 192 is less than two bars.
    run.tailLimit = std::max(2.0f * float(run.ticksPerBar), rangeEnd + 2.0f * (rangeEnd - rangeStart));
    // Makes the loop's first pass call resynchronise(); without it the tick length would stay 0
    // and the first tick would not be triggered.
    playbackTimingChanged_.store(true);
    run.recordingLimit = int64_t(song.convertSecondsToTicks(kRecordingLimitSeconds)) + std::max(c0, 0);
    run.clockDivisor = uint8_t(run.ticksPerBeat / kClocksPerBeat);
    // A resolution below kClocksPerBeat divides to 0, and the modulo in advance() would then
    // divide by zero.
    if (run.clockDivisor == 0) run.clockDivisor = 1;
    run.timebase = services_.clock->machTimebaseInfo();
}

void Sequencer::waitForLoadingInstruments() const {
    // When the polls are used up, the run begins with whatever is loaded. The tracks lock is taken
    // anew for each poll and not held during the sleep.
    for (int poll = 0; poll < kInstrumentPolls && songHasLoadingInstrument(); ++poll)
        sleep(kInstrumentPollSeconds);
}

bool Sequencer::songHasLoadingInstrument() const {
    Song& song = *services_.song;
    platform::MonitorGuard lock(song.tracksLock());
    for (const auto& track : song.tracks())
        if (const auto* midi = dynamic_cast<const MidiTrack*>(track.get()))
            // A load queued after the project's may not have begun: its samples are not read yet.
            if (const auto instr = midi->instr(); instr && (instr->loading() || !instr->isFullyLoaded())) return true;
    return false;
}

void Sequencer::startMidiClock(const Run& /*run*/) {
    // Receivers get Start at the song's beginning or a song position elsewhere, then Continue, and
    // the first clock a millisecond later. In a count-in that clock is held back, and advance()
    // begins the clocks once the count-in is over.
    if (!midiClockEnabled_.load()) return;
    if (services_.song->cursor() <= 0)
        sendSystemEvent(*midiStartEvent_);
    else
        sendSongPosOverMidi();
    sendSystemEvent(*midiContinueEvent_);
    sleep(kMidiStartPause);
    if (!precounting_.load()) sendSystemEvent(*midiClockEvent_);
}

void Sequencer::runTickLoop(Run& run) {
    Mixdown& mixdown = *services_.mixdown;
    // Each pass takes a tick whose events are already queued: it waits for the tick's time, starts
    // its sources, applies the rules and lets advance() queue the next. Restart goes round again
    // without advancing, so the same tick is tried once more; Leave ends the run.
    for (;;) {
        Step step = Step::Continue;
        // The flag is cleared before the work, so a change that comes in meanwhile leads to
        // another resynchronise().
        if (playbackTimingChanged_.exchange(false)) step = resynchronise(run);
        if (step == Step::Continue && !offlineMixdown()) step = pace(run);
        if (step == Step::Continue && mixdown.running()) step = renderMixdownBlock(run);
        if (step == Step::Continue) step = guardRecording(run);
        if (step == Step::Continue) {
            // In playback the tick is due at this point, and the sources queued by triggerTick()
            // start together.
            services_.trigger->triggerSourceCache();
            step = mixdown.running() ? applyMixdownEnd(run) : applyPositionRules(run);
        }
        if (step == Step::Leave) return;
        if (step == Step::Restart) {
            // Restart skips the check at the end of the loop, so a stop has to be noticed here;
            // otherwise a render or a retried wait could go on after it.
            if (!playing_.load()) return;
            continue;
        }
        if (!mixdown.running()) precacheForNextLoop(run);
        advance(run);
        if (!playing_.load()) return;
    }
}

Sequencer::Step Sequencer::resynchronise(Run& run) {
    Song& song = *services_.song;
    // Makes the song's cursor the new zero point of the timing. With their event cursors invalid,
    // the tracks look up their place again in triggerTrack().
    song.invalidateTrackEventCursors();
    run.cursor = song.cursor();
    run.nanosPerTick = nanosecondsPerTick(song.tempo(), run.ticksPerBeat);
    run.samplesPerTick =
        samplesPerTick(services_.sonnery->engine().sampleRate(), song.tempo(), run.ticksPerBeat);
    triggerAllAudioRegions_.store(true);
    // Queues the starting tick itself, as advance() queues only those after it. The start time is
    // taken afterwards, so the time spent here does not count as lateness.
    triggerTick(run.cursor);
    run.startCursor = run.cursor;
    playbackStartCursor_.store(run.cursor);
    playbackStartTime_.store(services_.clock->getMachTime());
    // Raised after the start tick and time are stored: until then playState() reports the bare
    // cursor instead of extrapolating.
    playbackThreadRunning_.store(true);
    updateBeat();
    return Step::Continue;
}

Sequencer::Step Sequencer::pace(Run& run) {
    // Measured from the last resynchronise() and not from tick to tick, so oversleeping does not
    // add up. With 10,416,666 ns a tick, the tenth tick after the start is due at 104,166,660 ns;
    // when 100,000,000 ns have passed, the wait is 4,166,660 ns.
    const int64_t due = int64_t(run.nanosPerTick) * (int64_t(run.cursor) - int64_t(run.startCursor));
    const uint64_t now = services_.clock->getMachTime();
    const uint64_t elapsed = (now - playbackStartTime_.load()) * run.timebase.numer / run.timebase.denom;
    // A cursor behind startCursor makes `due` negative, which becomes a huge number as unsigned.
    // It is therefore not taken for late here and reaches the checks below.
    if (uint64_t(due) <= elapsed) return Step::Continue; // late: worked off at once
    if (std::max(run.cursor, 0) < run.startCursor) {
        playbackTimingChanged_.store(true); // moved back
        return Step::Restart;
    }
    if (playbackTimingChanged_.load()) return Step::Restart;
    // A stop or a tempo change does not interrupt the sleep, hence the cap on its length and the
    // second look at the flag after it.
    const double wait = double(uint64_t(due) - elapsed) * 1e-9;
    if (wait > kMaxSleepSeconds) {
        playbackTimingChanged_.store(true); // far ahead: resynchronise instead of sleeping
        return Step::Restart;
    }
    sleep(wait);
    return playbackTimingChanged_.load() ? Step::Restart : Step::Continue;
}

Sequencer::Step Sequencer::renderMixdownBlock(Run& run) {
    Sonnery& sonnery = *services_.sonnery;
    Mixdown& mixdown = *services_.mixdown;
    platform::AudioTimeStamp timeStamp{};
    // The frames rendered so far serve as the render's clock, so each block's time stamp continues
    // where the last block ended.
    timeStamp.mSampleTime = double(mixdown.renderedFrames());
    sonnery.render(run.blockFrames, &timeStamp);
    // Without a writer the block is still rendered and counted, just not kept. With one, the
    // samples go to disk in portions, so they do not pile up in memory over a long render.
    if (const std::shared_ptr<SNAudioFileWriter>& writer = mixdown.renderFileWriter()) {
        writer->writeFloatLeft(sonnery.router().getOutputBufferForChannel(0),
                               sonnery.router().getOutputBufferForChannel(1), run.blockFrames);
        if (writer->getBytesToWrite() > kWriterFlushBytes) writer->writeBufferToDisk();
    }
    mixdown.setRenderedFrames(mixdown.renderedFrames() + run.blockFrames);
    // More blocks are rendered until they cover this tick. With 459.375 samples a tick and blocks
    // of 256 frames the first tick takes two: after 256 frames the pass restarts, after 512 it
    // goes on. An idle engine does not hold the tick back.
    if (!sonnery.idle() &&
        run.samplesPerTick * float(run.cursor - run.startCursor + 1) > float(mixdown.renderedFrames()))
        return Step::Restart;
    updateBeat();
    return Step::Continue;
}

Sequencer::Step Sequencer::guardRecording(const Run& run) {
    // The recorder is switched on by startRecordingSoundLane(), so the limit below concerns audio
    // takes and not a recording of MIDI tracks alone. A count-in does not count towards it.
    if (!recording_.load() || !services_.sonnery->recorder().recording() || precounting_.load())
        return Step::Continue;
    if (int64_t(run.cursor) > run.recordingLimit) {
        showRecordingLimitPopup();
        // endRun() then stops the transport, and stopping the transport closes the recording.
        return Step::Leave;
    }
    // Repeated on each tick, so that a writer added since the last one is armed as well.
    triggerRecordingSoundLanes();
    return Step::Continue;
}

void Sequencer::showRecordingLimitPopup() {
    // Asynchronously: the main thread may be waiting for this thread in setPlaying().
    platform::DispatchQueue::main().async([] {
        char text[128];
        std::snprintf(text, sizeof text,
                      "You have reached the maximum audio recording duration of %.0f hours.",
                      double(kRecordingLimitHours));
        PopupContent popup;
        popup.title = "Recording stopped";
        popup.text = text;
        popup.icon = "popup_icon_warning";
        popup.hasOkBtn = true;
        PopupPresenter::shared().showMessage(popup, true);
    });
}

Sequencer::Step Sequencer::applyMixdownEnd(Run& run) {
    Sonnery& sonnery = *services_.sonnery;
    Mixdown& mixdown = *services_.mixdown;
    if (int64_t(run.cursor) < int64_t(mixdown.rangeEndTick())) return Step::Continue;
    // Held notes are released on the end tick itself; what still sounds afterwards is the tail.
    if (int64_t(run.cursor) == int64_t(mixdown.rangeEndTick())) stopPlaybackSourcesAndKeys();
    sonnery.setIdleAllowed(true);
    if (SNInterAppAudio* host = sonnery.interAppAudio()) host->setAllowSilence(true);
    // Without a tail the run leaves on the end tick. With one it goes on tick by tick until the
    // engine is idle or tailLimit is reached.
    if (sonnery.idle() || float(run.cursor) >= run.tailLimit || !mixdown.tailEnabled()) {
        // Tells endRun() to finish the mixdown instead of reporting a stopped render.
        run.mixdownRendered = true;
        return Step::Leave;
    }
    sonnery.setIdleCheckForced(true);
    return Step::Continue;
}

Sequencer::Step Sequencer::applyPositionRules(Run& run) {
    Song& song = *services_.song;
    Metronome& metronome = *services_.metronome;
    const int64_t cursor = run.cursor;
    const int64_t left = song.markerLeft(), right = song.markerRight();
    // Recording starts on the tick before the left marker, so the writers are armed when the
    // marker is reached. Clearing the punch-in flag makes this happen once.
    if (metronome.punchIn() && recording_.load() && cursor + 1 == left) {
        startRecordingArmedTracks();
        triggerRecordingSoundLanes();
        metronome.setPunchIn(false);
        post("playbackChanged");
    } else if (metronome.punchOut() && recording_.load() && cursor - 1 == right && !song.looping()) {
        setRecording(false);
        metronome.setPunchOut(false);
    } else if (song.looping() && cursor >= right && !precounting_.load()) {
        finishLoop();
        // The restart after a jump skips advance(), which otherwise sends the clock, so the clock
        // of this tick goes out here.
        if (midiClockEnabled_.load() && run.cursor % run.clockDivisor == 0) sendSystemEvent(*midiClockEvent_);
        // A cycle shorter than one tick would jump to its own start without end.
        if (right < left + 1) return Step::Leave;
        run.loopPrecached = false;
        return Step::Restart;
    } else if (!(float(run.cursor) < float(kSongLengthFactor) * float(song.length())) && !recording_.load()) {
        return Step::Leave;
    }
    return Step::Continue;
}

void Sequencer::precacheForNextLoop(Run& run) {
    Song& song = *services_.song;
    if (!song.looping() || run.loopPrecached) return;
    // In the last bar before the right marker: with bars of 192 ticks and the marker at 768, from
    // tick 576 on. A run started inside that bar has to play for more than a beat first.
    if (run.cursor > run.startCursor + run.ticksPerBeat &&
        int64_t(run.cursor) >= int64_t(song.markerRight()) - int64_t(run.ticksPerBar)) {
        // Done on another queue so that the work does not delay the next tick.
        platform::DispatchQueue::global(platform::QueuePriority::Background).async([lifeline = lifeline_] {
            std::lock_guard<std::mutex> guard(lifeline->lock);
            if (lifeline->self) lifeline->self->services_.song->precacheSoundsForNextLoop();
        });
        run.loopPrecached = true;
    }
}

void Sequencer::advance(Run& run) {
    Song& song = *services_.song;
    Mixdown& mixdown = *services_.mixdown;
    if (song.cursor() != run.cursor) {
        // Moved by someone else since the thread last read it: resynchronise there.
        run.cursor = song.cursor();
        playbackTimingChanged_.store(true);
        return;
    }
    song.setCursor(run.cursor + 1);
    // Read back, so that the comparison above works with the value the song really holds.
    run.cursor = song.cursor();
    // Ended before the clock test below, so the first tick after the count-in can already carry a
    // clock.
    if (precounting_.load() && run.cursor >= recordingStartTick_.load()) precounting_.store(false);
    if (midiClockEnabled_.load() && !precounting_.load() && run.cursor % run.clockDivisor == 0)
        sendSystemEvent(*midiClockEvent_);
    const bool mixing = mixdown.running();
    if (mixing) {
        const float range = float(mixdown.rangeEndTick()) - float(mixdown.rangeStartTick());
        // Runs from 0 to 1 across the range and goes beyond 1 during a tail. An empty range gives
        // 0 instead of dividing by zero.
        progress_.store(range > 0 ? (float(run.cursor) - float(mixdown.rangeStartTick())) / range : 0.0f);
    } else {
        progress_.store(song.length() > 0 ? float(run.cursor) / float(song.length()) : 0.0f);
    }
    // The tick on the range's end or on the right marker is not queued: the tail plays no new
    // events, and a cycle continues with the left marker's tick, which resynchronise() triggers.
    if ((mixing && int64_t(run.cursor) < int64_t(mixdown.rangeEndTick())) ||
        (!mixing && (!song.looping() || int64_t(run.cursor) < int64_t(song.markerRight()))))
        triggerTick(run.cursor);
}

void Sequencer::endRun(const Run& run) {
    stopPlaybackSourcesAndKeys();
    if (run.idleWasAllowed) services_.sonnery->setIdleAllowed(true);
    if (midiClockEnabled_.load()) sendSystemEvent(*midiStopEvent_);
    services_.trigger->emptySourceCache();
    playbackThreadRunning_.store(false);
    // Has to come before setPlaying(false) below: stopTransport() waits for this lock and would
    // block the very thread that holds it.
    playbackLock_.signal();
    // Still playing means that the loop left of its own accord, for instance at the song's end or
    // the recording limit, so the transport is stopped from this thread.
    const bool endedByItself = playing_.load();
    if (endedByItself) setPlaying(false);
    // A stop from outside (a project load, the app's end) may come after a render reached its
    // end; one before leaves the file short. Either way the mixdown ends here: whoever
    // stopped the transport waits for this thread.
    if (mixdownRunning()) {
        if (run.mixdownRendered)
            services_.mixdown->finish();
        else
            services_.mixdown->renderStopped();
    } else if (endedByItself) {
        // After a stop from outside the cursor stays where stopTransport() left it.
        services_.song->jumpToLeftMarker();
    }
    sendSongPosOverMidi();
    precounting_.store(false);
}

// Ticks

void Sequencer::triggerTick(int32_t tick) {
    Song& song = *services_.song;
    // Comes before the count-in check, because the click is what a count-in without pre-roll
    // plays. With pre-roll the tracks are triggered as well, as far as the ticks lie within the
    // song.
    triggerMetronome(tick);
    if (precounting_.load() && !services_.metronome->preRoll()) return;
    if (tick < 0 || (mixdownRunning() && int64_t(tick) >= int64_t(services_.mixdown->rangeEndTick()))) return;
    {
        platform::MonitorGuard lock(song.tracksLock());
        for (const std::shared_ptr<TrackTemplate>& track : song.tracks()) {
            if (!playing_.load()) break;
            if (!track->frozenByTrack()) triggerTrack(*track, tick);
        }
    }
    // Lowered only after the round, as each sound lane reads it to decide whether to restart its
    // regions.
    triggerAllAudioRegions_.store(false);
    // A render's sources start at once: the loop renders the next block before it reaches its own
    // triggerSourceCache().
    if (mixdownRunning()) services_.trigger->triggerSourceCache();
}

void Sequencer::triggerMetronome(int32_t tick) {
    const Song& song = *services_.song;
    const Metronome& metronome = *services_.metronome;
    if ((song.looping() && int64_t(tick) == int64_t(song.markerRight())) || mixdownRunning()) return;
    // While recording, the click follows the recording setting, or the count-in's as long as one
    // runs; the playback setting then has no say.
    const bool due = recording_.load()
                         ? (metronome.enabledAtRec() || (precounting_.load() && metronome.countInEnabled()))
                         : metronome.enabledAtPlay();
    if (!due) return;
    const int32_t ticksPerBar = song.ticksPerBar(), ticksPerBeat = song.ticksPerBeat();
    // The remainder of a negative tick is negative, so a bar is added. Tick -48 with bars of 192
    // becomes 144, which at 48 ticks a beat is the fourth beat, and the count-in clicks where a
    // bar within the song would.
    int32_t p = tick % ticksPerBar;
    if (p < 0) p += ticksPerBar;
    if (p == 0)
        services_.trigger->playMetronomeBeat(1, false);
    else if (p % ticksPerBeat == 0 && p / ticksPerBeat < song.signature())
        services_.trigger->playMetronomeBeat(2, false);
}

void Sequencer::triggerTrack(TrackTemplate& track, int32_t tick) {
    auto* soundLane = dynamic_cast<SoundLane*>(&track);
    auto* midiTrack = dynamic_cast<MidiTrack*>(&track);
    bool restart = triggerAllAudioRegions_.load();
    // The position has jumped. A sound lane's voices from the old place are stopped, including
    // those queued but not yet started, and the regions under the new tick are taken up below.
    if (track.eventCursorInvalid()) {
        track.setEventCursorToPos(uint32_t(tick));
        if (soundLane) {
            services_.sonnery->player().stopSourcesWithTrackId(int32_t(track.trackId()), kAny, kAny, kAny,
                                                               SNPlayer::kUrgencyFastRelease);
            services_.trigger->stopCachedSourcesWithTrackId(track.trackId());
            restart = true;
        }
    }
    platform::SemaphoreGuard guard(track.eventsLock());
    const auto& events = track.events();
    uint32_t cursor = track.eventCursor();
    // Takes events at or before the tick, so one that was passed over is triggered late rather
    // than lost.
    while (cursor < events.size() && int64_t(events[cursor]->pos()) <= int64_t(tick)) {
        const std::shared_ptr<MidiEvent>& event = events[cursor];
        track.setEventCursor(++cursor);
        if (midiTrack)
            TrackMediator::triggerMidiTrack(midiTrack, event, kSequencerSource);
        else if (soundLane)
            triggerSoundLaneEvent(*soundLane, *event, tick);
    }
    // A jump can land in the middle of regions whose note-on lies behind the tick, and no event
    // would start those.
    if (restart && soundLane) restartSoundingRegions(*soundLane, tick);
    if (midiTrack && midiTrack->arpeggiator()) midiTrack->arpeggiator()->triggerSongTick(tick);
}

void Sequencer::triggerSoundLaneEvent(SoundLane& track, const MidiEvent& event, int32_t tick) {
    const bool start = event.type() == MidiEvent::kNoteOn, end = event.type() == MidiEvent::kNoteOff;
    // A lane's events carry the index of their region plus one as id, and 0 stands for none. The
    // index is checked below because the regions may have changed since the events were
    // calculated.
    if ((!start && !end) || event.idNumber() == 0) return;
    // The region's fields are read under the lane's lock, which their writers hold: the
    // main thread's edits and the queue that completes a recorded take.
    platform::MonitorGuard lock(track.regionsLock());
    const size_t index = event.idNumber() - 1;
    if (index >= track.regions().size()) return;
    auto* region = asAudioRegion(track.regions()[index].get());
    if (!region) return;
    SNPlayer& player = services_.sonnery->player();
    const auto trackId = int32_t(track.trackId()), noteId = int32_t(event.idNumber());
    if (start) {
        // The region has no finished sound to play until writeRegion() has given it one.
        if (region->recording()) return;
        // A late start skips into the sound to stay in time. An event at 100 handled on tick 104
        // is 4 ticks late, about 41.7 ms at 120 beats a minute and 48 ticks a beat, which moves
        // the in-point by 1837 frames at 44,100 Hz.
        const int32_t late = int64_t(event.pos()) < int64_t(tick) ? tick - int32_t(event.pos()) : 0;
        // A voice of the same region may still sound, and the region would otherwise be heard
        // twice.
        player.stopSourcesWithTrackId(trackId, kAny, noteId, kAny, SNPlayer::kUrgencyFastRelease);
        const float rate = region->sound() ? region->sound()->sampleRate() : 0.0f;
        const uint64_t inPoint = region->inPoint() + uint64_t(double(seconds(late)) * rate);
        services_.trigger->playSoundLane(&track, region, event.idNumber(), inPoint,
                                         seconds(int32_t(region->attackTicks())),
                                         seconds(int32_t(region->releaseTicks())), false);
        return;
    }
    // Without release ticks there is no fade to play out, so the voice is cut off fast.
    const int urgency =
        region->releaseTicks() == 0 ? SNPlayer::kUrgencyFastRelease : SNPlayer::kUrgencyRelease;
    // At the tick's due time, when the voices of the tick start: the region's voice started at
    // its own tick's, and plays the region's whole length.
    services_.trigger->stopSources({trackId, kAny, noteId, kAny, urgency}, false);
}

void Sequencer::restartSoundingRegions(SoundLane& track, int32_t tick) {
    SNPlayer& player = services_.sonnery->player();
    platform::MonitorGuard lock(track.regionsLock());
    const auto& regions = track.regions();
    for (size_t i = 0; i < regions.size(); ++i) {
        auto* region = dynamic_cast<AudioRegion*>(regions[i].get());
        if (!region || region->recording() || region->mute()) continue;
        const int64_t pos = region->pos(), end = pos + region->length();
        // Strictly inside: a region beginning on this tick is started by its own event, and one
        // ending on it has nothing left to play.
        if (!(pos < tick && tick < end)) continue;
        const auto noteId = uint32_t(i + 1);
        player.stopSourcesWithTrackId(int32_t(track.trackId()), kAny, int32_t(noteId), kAny,
                                      SNPlayer::kUrgencyFastRelease);
        const auto into = int32_t(tick - pos);
        const float rate = region->sound() ? region->sound()->sampleRate() : 0.0f;
        const uint64_t inPoint = region->inPoint() + uint64_t(double(seconds(into)) * rate);
        // What is left of the fade-in: with 48 attack ticks, a start 12 ticks into the region
        // fades over the other 36. Beyond the attack there is none.
        const float fadeIn =
            into < int32_t(region->attackTicks()) ? seconds(int32_t(region->attackTicks()) - into) : 0.0f;
        // Limited to what remains of the region: 20 ticks before the end, a release of 48 ticks
        // becomes 20.
        const float fadeOut = seconds(int32_t(std::min<int64_t>(end - tick, region->releaseTicks())));
        services_.trigger->playSoundLane(&track, region, noteId, inPoint, fadeIn, fadeOut, false);
    }
}

/** An audio take closed at a cycle jump, completed once the jump is due. */
struct Sequencer::TakeHandOver {
    std::shared_ptr<SoundLane> track;
    std::shared_ptr<AudioRegion> region;
    std::shared_ptr<SNAudioFileWriter> writer;
};

void Sequencer::finishLoop() {
    Song& song = *services_.song;
    // One tick from now, taken before the work below so that its duration is not added.
    // handOverTakes() lets the writers run on until then.
    const uint64_t due = services_.clock->getMachTimeFromNowPlus(double(seconds(1)));
    stopPlaybackSourcesAndKeys();
    // Closed before the jump, while the cursor still stands at the end of the pass.
    if (recording_.load()) handOverTakes(closeRecordingPass(), due);
    if (SNAudioUnitExt* au = services_.sonnery->audioUnitExt()) au->clearAutomationHistory(false);
    song.jumpToLeftMarker();
    song.automator().writeAllTouchedAutomationValuesBefore(song.markerRight(), song.markerLeft());
    song.automator().clearOverwriteFlags();
    // Has to follow the jump, because startRecordingSoundLane() places the new region at the
    // cursor.
    if (recording_.load()) startRecordingSoundLanesOfNextPass();
    playbackTimingChanged_.store(true);
}

void Sequencer::stopPlaybackSourcesAndKeys() {
    Song& song = *services_.song;
    {
        platform::MonitorGuard lock(song.tracksLock());
        for (const std::shared_ptr<TrackTemplate>& track : song.tracks())
            silenceTrack(*track);
    }
    post("releaseAllButTouchedKeys");
}

void Sequencer::silenceTrack(TrackTemplate& track) {
    SNPlayer& player = services_.sonnery->player();
    const auto trackId = int32_t(track.trackId());
    auto* midiTrack = dynamic_cast<MidiTrack*>(&track);
    if (!midiTrack) {
        player.stopSourcesWithTrackId(trackId, kAny, kAny, kAny, SNPlayer::kUrgencyFastRelease);
        return;
    }
    // Read once: the instrument, the MIDI effects and the external output each have to release the
    // same keys.
    const auto playingKeys = midiTrack->getPlayingKeys();
    const std::shared_ptr<Instrument> instr = midiTrack->instr();
    const int32_t type = instr ? instr->type() : -1;
    if (type == Instrument::kSynth) {
        if (const std::shared_ptr<SNSynthTemplate>& synth = instr->synth()) {
            for (const auto& key : playingKeys)
                synth->setKey(key->key(), false, 0.0f);
            synth->setMidiCC(kSustainController, 0.0f);
        }
    } else if (type == Instrument::kAudioUnit) {
        if (instr->auNode()) silenceHostedUnit(*instr->auNode(), playingKeys);
    } else if (type != Instrument::kInterApp) {
        // Live-played notes carry note id 0 and keep sounding.
        player.stopSourcesWithTrackId(trackId, kAny, kAnyNonZeroNote, kAny, SNPlayer::kUrgencyRelease);
    }
    for (uint8_t slot = 0; slot < midiTrack->getMidiEffectCount(); ++slot)
        if (const auto node = midiTrack->getMidiEffect(slot)) silenceHostedUnit(*node, playingKeys);
    MidiIO& midiIO = *services_.midiIO;
    if (midiIO.hasConnection() && midiTrack->midiOutPort() != kNoMidiPort &&
        midiTrack->midiOutChannel() != 0) {
        for (const auto& key : playingKeys) {
            // The key's own event keeps its type and channel; the copy becomes a note-off on the
            // channel the track sends on.
            const std::shared_ptr<MidiEvent> off = key->copy();
            off->setType(MidiEvent::kNoteOff);
            off->setChannel(midiTrack->midiOutChannel());
            midiIO.midiOut(*off, midiTrack->midiOutPort());
        }
    }
}

// Recording

void Sequencer::startRecording() {
    Song& song = *services_.song;
    Metronome& metronome = *services_.metronome;
    recording_.store(true);
    SongRegionEditor(song).deselectAllRegions();
    // From a standstill a cycle is recorded from its left marker. With punch-in the cursor stays,
    // since applyPositionRules() starts the tracks on the way.
    if (!playing_.load() && song.looping() && !metronome.punchIn()) song.jumpToLeftMarker();
    // Noted before the count-in moves the cursor back: it is where the count-in ends and where the
    // cursor returns when the recording is stopped during it.
    recordingStartTick_.store(song.cursor());
    if (!metronome.punchIn()) startRecordingArmedTracks();
    if (playing_.load()) {
        precounting_.store(false);
        wasPrecounting_.store(false);
    } else {
        const bool countIn = metronome.countInEnabled() || metronome.preRoll();
        precounting_.store(countIn);
        wasPrecounting_.store(countIn);
        // With one bar of 192 ticks, a recording from tick 0 begins to count at -192. Where the
        // cursor is not moved, advance() ends the count-in with its first step.
        if (countIn && (metronome.countInAlways() || song.cursor() == 0))
            song.setCursor(song.cursor() - countInTicks());
    }
    services_.sonnery->inputMonitor().resetClipping();
    // Does nothing when the transport already runs; the recording then joins the run under way.
    setPlaying(true);
}

void Sequencer::endRecording() {
    Song& song = *services_.song;
    // Cleared first, because stopRecordingMidiTrack() and stopRecordingSoundLane() select a
    // finished region only when no recording is going on.
    recording_.store(false);
    SongRegionEditor(song).deselectAllRegions();
    services_.sonnery->recorder().setRecording(false);
    std::vector<std::shared_ptr<SoundLane>> audioTracks;
    {
        platform::MonitorGuard lock(song.tracksLock());
        for (const std::shared_ptr<TrackTemplate>& track : song.tracks()) {
            if (!track->armed()) continue;
            if (auto* midiTrack = dynamic_cast<MidiTrack*>(track.get())) {
                stopRecordingMidiTrack(midiTrack);
            } else if (auto soundLane = std::dynamic_pointer_cast<SoundLane>(track);
                       soundLane && soundLane->audioFileWriter()) {
                // Only collected here: closing the takes can mean renaming and converting files,
                // which is too slow to do under the tracks lock.
                audioTracks.push_back(soundLane);
            }
        }
    }
    // A recording stopped in its count-in stops the transport too. The cursor is set after that,
    // when the playback thread no longer moves it.
    if (precounting_.load()) {
        setPlaying(false);
        song.setCursor(recordingStartTick_.load());
    }
    // The last takes are counted first: a cycle's take completing meanwhile must not finish the
    // recording before them. Whoever then sees the last take completed finishes, once: this call
    // or the last completion.
    if (!audioTracks.empty()) {
        stopRecordingSoundLanes(audioTracks);
        services_.sonnery->recorder().removeAllRecAudioFiles();
    }
    {
        // The step's place in the history is taken at the stop: an undo asked for meanwhile waits for it.
        std::lock_guard<std::mutex> guard(recordingTurnLock_);
        // A turn that is already waiting is kept: an earlier stop whose takes are still being
        // saved finishes together with this one.
        if (!recordingTurn_) recordingTurn_ = services_.takeHistoryTurn();
    }
    requireFinishRecording_.store(true);
    if (soundLanesToSave_.load() == 0 && requireFinishRecording_.exchange(false)) finishRecording();
}

void Sequencer::startRecordingArmedTracks() {
    Song& song = *services_.song;
    platform::MonitorGuard lock(song.tracksLock());
    for (const std::shared_ptr<TrackTemplate>& track : song.tracks()) {
        if (!track->armed() || track->mute() || track->frozenByTrack()) continue;
        if (auto* midiTrack = dynamic_cast<MidiTrack*>(track.get()))
            startRecordingMidiTrack(*midiTrack);
        else if (auto* soundLane = dynamic_cast<SoundLane*>(track.get()))
            startRecordingSoundLane(*soundLane);
    }
}

void Sequencer::startRecordingMidiTrack(MidiTrack& track) {
    const Song& song = *services_.song;
    auto region = std::make_shared<MidiRegion>();
    region->setTicksPerBeat(song.ticksPerBeat(), song.ticksPerBar());
    // In a running cycle the region begins at the left marker even when recording starts in the
    // middle of the pass. Otherwise it begins at the cursor, or at 0 in a count-in before the
    // song.
    region->setPos(song.looping() && playing_.load() ? song.markerLeft()
                                                     : uint32_t(std::max(song.cursor(), 0)));
    region->setRecording(true);
    track.addRegion(region);
    track.calculateEventsAndNotify(true);
}

// Answers whether the take was kept. On true, closeRecordingPass() marks the region as recording
// again, so a cycle goes on filling the same one.
bool Sequencer::stopRecordingMidiTrack(MidiTrack* track) {
    if (!track) return false;
    auto region = std::dynamic_pointer_cast<MidiRegion>(track->getRecordingRegion());
    if (!region) return false;
    const Song& song = *services_.song;
    const bool looping = song.looping();
    const bool regionEmpty = [&] {
        platform::SemaphoreGuard notes(region->notesLock());
        platform::SemaphoreGuard events(region->eventsLock());
        return region->notes().empty() && region->events().empty();
    }();
    // A take with nothing in it is deleted, except in a running cycle, where a later pass may
    // still fill the region. One stopped during the count-in is deleted whatever it holds.
    if (precounting_.load() ||
        (track->getNumRecordedEvents() == 0 && regionEmpty && !(looping && playing_.load()))) {
        track->deleteRegion(region);
        track->calculateEventsAndNotify(true);
        return false;
    }
    const int64_t pos = region->pos(), right = song.markerRight(), cursor = song.cursor();
    // A cycle's region reaches to the right marker, any other to the cursor. A region that does
    // not begin before that point keeps its length, as the unsigned difference would wrap.
    if (looping && pos < right)
        region->setLength(uint32_t(right - pos));
    else if (!looping && pos < cursor)
        region->setLength(uint32_t(cursor - pos));
    // Comes before the events are written, so that keys still held down get their end within the
    // region.
    track->recordMissingNoteOffEventsTo(looping ? uint32_t(right) : uint32_t(std::max<int64_t>(cursor, 0)));
    track->writeRecordedEventsToRegion(region.get());
    region->setName(track->name(), true);
    region->setRecording(false);
    if (!recording_.load()) region->setSelected(true);
    addRecordedMidiRegion(region);
    track->calculateEventsAndNotify(true);
    return true;
}

void Sequencer::addRecordedMidiRegion(const std::shared_ptr<RegionTemplate>& region) {
    std::lock_guard<std::mutex> guard(recordedMidiRegionsLock_);
    // A cycle keeps recording into one region: quantize it once.
    if (std::find(recordedMidiRegions_.begin(), recordedMidiRegions_.end(), region) ==
        recordedMidiRegions_.end())
        recordedMidiRegions_.push_back(region);
}

bool Sequencer::isInputAvailable(const SoundLane& track) const {
    Sonnery& sonnery = *services_.sonnery;
    const uint32_t inputId = track.inputId();
    switch (track.inputType()) {
    case SNInputTypeInterApp: {
        SNInterAppAudio* interApp = sonnery.interAppAudio();
        return inputId != 0 && interApp && interApp->connected() && interApp->getNodeWithId(inputId);
    }
    case SNInputTypeAudiobus:
        return inputId != 0 && sonnery.audiobus() && sonnery.audiobus()->isAudioInputPortConnected(inputId);
    case SNInputTypeHardware:
        // A stereo input needs the following channel as well. With 2 channels, mono input 1 passes
        // (1 < 2), while stereo input 1 does not (1 + 1 is not below 2). The sum is made in 64
        // bits so that it cannot wrap.
        return uint64_t(inputId) + (track.stereo() ? 1 : 0) < sonnery.engine().inputChannelCount();
    case SNInputTypeAudioUnit:
        return true;
    default:
        return false;
    }
}

void Sequencer::startRecordingSoundLane(SoundLane& track) {
    Song& song = *services_.song;
    Sonnery& sonnery = *services_.sonnery;
    const int32_t start = precounting_.load() ? recordingStartTick_.load() : song.cursor();
    AudioController& audioController = *services_.audioController;
    if (!audioController.audioSessionRecMode()) audioController.setAudioSessionRecMode(true);
    if (!isInputAvailable(track)) return;
    FileManager& files = FileManager::sharedInstance();
    const auto paths = RecordingFileNames::forTrack(
        files.getProjectAudioPath(Project::sharedInstance().projectFileName()), track.name(), files);
    std::shared_ptr<SNAudioFileWriter> writer =
        sonnery.recorder().addRecAudioFile(paths.hidden.string(), track.inputType(), track.inputId(),
                                           track.stereo(), sonnery.engine().sampleRate(), song.bitRate());
    // The lane then has neither writer nor region, so a stop finds nothing to close for it, and
    // the other tracks go on recording.
    if (!writer) {
        std::fprintf(stderr, "recording: cannot record track %u: %s cannot be created\n", track.trackNumber(),
                     paths.hidden.c_str());
        return;
    }
    // Path, writer and region are set together; closeRecordingPass() passes over a lane that lacks
    // one of them.
    track.setAudioRecPath(paths.hidden.string());
    track.setAudioFileWriter(writer);
    // Begins with no length and no sound: updateRecordedRegions() lengthens it during the
    // recording, and writeRegion() gives it the sound.
    track.addRegionAtTick(uint32_t(std::max(start, 0)), 0, nullptr, true);
    sonnery.recorder().setRecording(true);
}

void Sequencer::triggerRecordingSoundLanes() {
    Song& song = *services_.song;
    platform::MonitorGuard lock(song.tracksLock());
    for (const std::shared_ptr<TrackTemplate>& track : song.tracks()) {
        auto* soundLane = dynamic_cast<SoundLane*>(track.get());
        if (!soundLane || !soundLane->armed()) continue;
        const std::shared_ptr<SNAudioFileWriter> writer = soundLane->audioFileWriter();
        // Skipping writers that are armed or recording lets the loop call this on each tick and
        // still stamp a writer once.
        if (!writer || writer->recording() || writer->armed()) continue;
        writer->setTimestamp(services_.clock->getMachTime());
        writer->setArmed(true);
    }
}

void Sequencer::stopRecordingSoundLanes(const std::vector<std::shared_ptr<SoundLane>>& tracks) {
    float sizeMb = 0.0f;
    for (const auto& track : tracks) {
        // Measured before the paths are cleared below, and only until the sum is large enough for
        // the popup.
        if (track->audioRecPath()) sizeMb += FileManager::getPathSizeMb(*track->audioRecPath());
        if (sizeMb > kSavingPopupMb) break;
    }
    // Added to the takes a cycle jump may still be completing, so that the last of all finishes.
    soundLanesToSave_.fetch_add(uint32_t(tracks.size()));
    if (sizeMb > kSavingPopupMb) showSavingPopup(tracks.size());
    for (const auto& track : tracks) {
        auto region = std::dynamic_pointer_cast<AudioRegion>(track->getRecordingRegion());
        std::shared_ptr<SNAudioFileWriter> writer = track->audioFileWriter();
        // The lane lets go of the writer before it is closed, so triggerRecordingSoundLanes()
        // cannot arm it again.
        track->setAudioRecPath(std::nullopt);
        track->setAudioFileWriter(nullptr);
        stopRecordingSoundLane(track, region, writer);
    }
}

void Sequencer::showSavingPopup(size_t trackCount) {
    PopupContent popup;
    popup.title = "Saving";
    popup.text = "Saving recorded audio files...";
    popup.icon = "popup_icon_progress";
    PopupPresenter::shared().showProgress(
        popup,
        [lifeline = lifeline_, total = float(trackCount)] {
            std::lock_guard<std::mutex> guard(lifeline->lock);
            if (!lifeline->self) return 1.0f;
            // Takes of an earlier cycle pass may be pending too, hence the clamp: with 2 tracks
            // and 3 takes pending, 1 - 3/2 would be negative and is shown as 0.
            return std::clamp(1.0f - float(lifeline->self->soundLanesToSave_.load()) / total, 0.0f, 1.0f);
        },
        true);
}

// Closes one take's file on the calling thread and leaves the rest to the saving queue. A take
// without a file, without a region or too short ends early, and is counted off all the same when
// `saving` goes.
void Sequencer::stopRecordingSoundLane(const std::shared_ptr<SoundLane>& track,
                                       const std::shared_ptr<AudioRegion>& region,
                                       const std::shared_ptr<SNAudioFileWriter>& writer) {
    // Counted off once when the last holder lets go, however the save ends: done, dropped or
    // failed; the queued write holds it too.
    const auto saving = std::make_shared<SequencerTakeSaving>([this] { decreaseTracksToSave(); });
    try {
        if (!writer || writer->path().empty()) return;
        const float takeRate = writer->getSampleRate();
        const float engineRate = services_.sonnery->engine().sampleRate();
        // The file is closed before it is renamed, so the visible name stands for a closed file.
        writer->closeFile();
        services_.sonnery->recorder().removeRecAudioFile(writer->path());
        std::filesystem::path path = writer->path();
        if (RecordingFileNames::isHidden(path)) {
            const std::filesystem::path visible = RecordingFileNames::visiblePathOf(path);
            // If the rename fails, the take is saved under its hidden name instead of being given
            // up.
            if (FileManager::movePath(path, visible, true)) path = visible;
        }
        if (!region) return;
        region->setRecording(false);
        if (!recording_.load() && !(playing_.load() && services_.song->looping())) region->setSelected(true);
        // The region is removed and nothing is queued; the file itself stays where it is.
        if (region->length() <= kShortestTakeTicks) {
            track->deleteRegion(region);
            track->calculateEventsAndNotify(true);
            return;
        }
        // The engine's rate can have changed since the take began, for instance with the audio
        // route. The result is not looked at: after a failed conversion the take is saved at its
        // own rate.
        if (takeRate != engineRate)
            RecordedTakeConverter(*services_.converter, FileManager::sharedInstance(), PopupPresenter::shared())
                .convert(path, engineRate);
        // The block may hold `this` because the destructor drains the queue. It holds `saving` as
        // well, so the take counts as pending until writeRegion() is done.
        soundLaneSavingQueue_->async(
            [this, region, path, track, saving] { writeRegion(region, path.string(), track); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "recording: closing the take of track %s failed: %s\n",
                     track ? track->name().value_or("").c_str() : "", e.what());
    }
}

void Sequencer::writeRegion(const std::shared_ptr<AudioRegion>& region, const std::string& soundPath,
                            const std::shared_ptr<SoundLane>& track) {
    const Song& song = *services_.song;
    uint32_t ticks = 0;
    // Gives the region its sound, whose length then replaces the one estimated during recording.
    // If the sound cannot be set, or its length comes to 0 ticks, the region is removed.
    if (track->setRegion(*region, soundPath, song.tempo())) {
        std::shared_ptr<SNSound> sound;
        {
            platform::MonitorGuard lock(track->regionsLock());
            sound = region->sound();
        }
        if (sound) ticks = uint32_t(song.convertSecondsToTicks(sound->getLengthSec()));
    }
    if (ticks > 0) {
        track->setRegion(*region, 0.0f, ticks);
        // Set before the take is counted off, since finishRecording() reads it to decide whether
        // there is something to save.
        audioTakeKept_.store(true);
    } else {
        track->deleteRegion(region);
    }
    track->calculateEventsAndNotify(true);
}

void Sequencer::decreaseTracksToSave() {
    // Compared and exchanged in a loop instead of simply decremented: at 0 it stops rather than
    // wrapping to 4,294,967,295, and `pending` tells which caller took the count from 1 to 0.
    uint32_t pending = soundLanesToSave_.load();
    do {
        if (pending == 0) return;
    } while (!soundLanesToSave_.compare_exchange_weak(pending, pending - 1));
    if (pending != 1) return;
    try {
        // The count can also reach 0 between two passes of a cycle; the flag is down then, and
        // nothing is finished yet.
        if (requireFinishRecording_.exchange(false)) finishRecording();
    } catch (const std::exception& e) {
        // The saving popup closes all the same.
        std::fprintf(stderr, "recording: finishing the recording failed: %s\n", e.what());
    }
    PopupPresenter::shared().dismissProgressPopups();
}

void Sequencer::finishRecording() {
    // Runs on whichever thread counted the last take off, or on the one that ended the recording.
    // What was gathered is moved out of the members, which leaves them empty for the next
    // recording.
    requireFinishRecording_.store(false);
    services_.song->updateLengthAllowDecrease(false);
    post("regionSelected");
    std::vector<std::shared_ptr<RegionTemplate>> regions;
    {
        std::lock_guard<std::mutex> guard(recordedMidiRegionsLock_);
        regions.swap(recordedMidiRegions_);
    }
    std::shared_ptr<HistoryTurns::Turn> turn;
    {
        std::lock_guard<std::mutex> guard(recordingTurnLock_);
        turn = std::move(recordingTurn_);
    }
    const bool audioKept = audioTakeKept_.exchange(false);
    // Worked out before the list is moved into the block below, which leaves it empty.
    const bool kept = audioKept || !regions.empty();
    // Done on a background queue because the turn may have to wait for earlier history steps. The
    // block owns what it needs and does not refer to the sequencer.
    platform::DispatchQueue::global().async(
        [save = services_.saveRecording, regions = std::move(regions), kept, turn = std::move(turn)] {
            if (turn) turn->waitForEarlierTurns();
            save(regions, kept);
        });
}

void Sequencer::updateRecordedRegions() {
    if (!recording_.load()) return;
    const uint64_t now = services_.clock->getMachTime();
    uint64_t last = lastRecRegionUpdateTime_.load();
    // Playhead changes can come far more often than the regions need to grow, so calls within
    // kRegionUpdateInterval of the last update are dropped.
    if (services_.clock->getElapsedSecondsBetweenFirst(last, now) < kRegionUpdateInterval) return;
    if (!lastRecRegionUpdateTime_.compare_exchange_strong(last, now)) return; // another thread updates
    Song& song = *services_.song;
    // Held at 0 in a count-in before the song, so the position test below leaves the regions alone
    // until the cursor has passed their start.
    const int64_t c = std::max(song.cursor(), 0);
    const int64_t ticksPerBar = song.ticksPerBar();
    {
        platform::MonitorGuard lock(song.tracksLock());
        for (const std::shared_ptr<TrackTemplate>& track : song.tracks()) {
            platform::MonitorGuard regionsLock(track->regionsLock());
            for (const std::shared_ptr<RegionTemplate>& region : track->regions()) {
                if (!region->recording() || int64_t(region->pos()) >= c) continue;
                if (auto* midiRegion = dynamic_cast<MidiRegion*>(region.get())) {
                    platform::SemaphoreGuard notes(midiRegion->notesLock());
                    // A region that already has notes keeps its length here;
                    // stopRecordingMidiTrack() sets it at the end.
                    if (!midiRegion->notes().empty()) continue;
                }
                const int64_t length = c - int64_t(region->pos());
                region->setLength(uint32_t(length));
                if (auto* audioRegion = dynamic_cast<AudioRegion*>(region.get()))
                    audioRegion->setLengthExact(double(length));
                const int64_t end = int64_t(region->pos()) + length;
                // The song grows to whole bars: an end at 200 with bars of 192 gives (200 + 191) /
                // 192 = 2 bars, so 384 ticks.
                if (int64_t(song.length()) < end)
                    song.setLength(uint32_t((end + ticksPerBar - 1) / ticksPerBar * ticksPerBar));
            }
        }
    }
    post("trackContentChanged");
}

// Ends the regions of the pass but leaves the audio writers running: they are returned with their
// lanes, and handOverTakes() stops them when the jump is due.
std::vector<Sequencer::TakeHandOver> Sequencer::closeRecordingPass() {
    Song& song = *services_.song;
    std::vector<TakeHandOver> takes;
    platform::MonitorGuard lock(song.tracksLock());
    for (const std::shared_ptr<TrackTemplate>& track : song.tracks()) {
        if (!track->armed()) continue;
        if (auto* midiTrack = dynamic_cast<MidiTrack*>(track.get())) {
            // Fetched before the stop, which clears the recording mark by which the region is
            // found.
            const std::shared_ptr<RegionTemplate> region = midiTrack->getRecordingRegion();
            if (stopRecordingMidiTrack(midiTrack))
                region->setRecording(true); // the next pass records into it
            continue;
        }
        auto soundLane = std::dynamic_pointer_cast<SoundLane>(track);
        if (!soundLane) continue;
        auto region = std::dynamic_pointer_cast<AudioRegion>(soundLane->getRecordingRegion());
        if (!region || !soundLane->audioRecPath() || !soundLane->audioFileWriter()) continue;
        takes.push_back({soundLane, region, soundLane->audioFileWriter()});
        region->setRecording(false);
        // With path and writer cleared, the lane is free for the file that the next pass opens.
        soundLane->setAudioRecPath(std::nullopt);
        soundLane->setAudioFileWriter(nullptr);
    }
    return takes;
}

void Sequencer::handOverTakes(std::vector<TakeHandOver> takes, uint64_t due) {
    if (takes.empty()) return;
    // Counted at once: a stop before the hand-over then waits for these takes as well.
    soundLanesToSave_.fetch_add(uint32_t(takes.size()));
    // The elapsed time since a moment still to come is negative, so its negation is the wait: 5 ms
    // ahead gives 0.005. Once the moment has passed, the delay is 0.
    const double delay = std::max(0.0, -services_.clock->getElapsedSecondsSince(due));
    platform::DispatchQueue::global(platform::QueuePriority::High)
        .after(platform::Seconds(delay), [lifeline = lifeline_, takes = std::move(takes)] {
            std::lock_guard<std::mutex> guard(lifeline->lock);
            Sequencer* self = lifeline->self;
            if (!self) return;
            // All writers stop before the first file is closed; otherwise the later takes would
            // run on while the earlier ones are renamed or converted.
            for (const TakeHandOver& take : takes)
                take.writer->setRecording(false);
            for (const TakeHandOver& take : takes)
                self->stopRecordingSoundLane(take.track, take.region, take.writer);
        });
}

void Sequencer::startRecordingSoundLanesOfNextPass() {
    Song& song = *services_.song;
    platform::MonitorGuard lock(song.tracksLock());
    // MIDI tracks are left out, since closeRecordingPass() has marked their regions as recording
    // again.
    for (const std::shared_ptr<TrackTemplate>& track : song.tracks())
        if (auto* soundLane = dynamic_cast<SoundLane*>(track.get());
            soundLane && soundLane->armed() && !soundLane->mute())
            startRecordingSoundLane(*soundLane);
}

// Transport state for hosts

void Sequencer::installPlayStateBlock() {
    services_.sonnery->setPlayStateBlock(
        [this](bool* playing, bool* recording, double* samplePos, double* beat, double* barStart,
               bool* looping, double* left, double* right, double* tempo, int* beatsPerBar, int* beatUnit) {
            playState(playing, recording, samplePos, beat, barStart, looping, left, right, tempo, beatsPerBar,
                      beatUnit);
        });
}

void Sequencer::playState(bool* playing, bool* recording, double* samplePos, double* beat, double* barStart,
                          bool* looping, double* left, double* right, double* tempo, int* beatsPerBar,
                          int* beatUnit) const {
    const Song& song = *services_.song;
    const Mixdown& mixdown = *services_.mixdown;
    // Rounded to one decimal, so 120.04 is reported as 120.0. The sample and tick figures below
    // use the same value, which keeps what a host receives consistent.
    const double roundedTempo = std::round(double(song.tempo()) * 10.0) * 0.1;
    const double ticksPerBeat = song.ticksPerBeat();
    const double s = double(services_.sonnery->engine().sampleRate()) * 60.0 / (roundedTempo * ticksPerBeat);
    double tick = 0;
    bool isPlaying = false;
    if (mixdown.running()) {
        // A render's position follows from the frames rendered and not from the clock, since an
        // offline render does not run in real time.
        tick = double(mixdown.renderedFrames()) / s + double(playbackStartCursor_.load());
        isPlaying = tick < double(mixdown.rangeEndTick()) && playing_.load() && tick >= 0;
    } else {
        const int32_t cursor = song.cursor();
        // Between ticks the position is extrapolated from the last resynchronise(). At 120 beats a
        // minute and 48 ticks a beat 96 ticks pass in a second, so half a second after a start at
        // 192 it is 240. Before the thread has its start time, and before tick 1, the cursor
        // itself is used.
        if (!playing_.load() || !playbackThreadRunning_.load() || cursor < 1)
            tick = cursor;
        else
            tick = roundedTempo * ticksPerBeat / 60.0 *
                       services_.clock->getElapsedSecondsSince(playbackStartTime_.load()) +
                   double(playbackStartCursor_.load());
        isPlaying = playing_.load() && tick >= 0;
    }
    // An output may be null when its value is not wanted. The negative ticks of a count-in are
    // reported as position 0, and as neither playing nor recording.
    if (playing) *playing = isPlaying;
    if (recording) *recording = recording_.load() && tick >= 0;
    if (samplePos) *samplePos = tick < 0 ? 0 : tick * s;
    if (beat) *beat = tick < 0 ? 0 : tick / ticksPerBeat;
    // The start of the current bar in samples: tick 500 with bars of 192 lies in the third bar,
    // which begins at tick 384.
    if (barStart)
        *barStart = std::max(std::floor(tick / double(song.ticksPerBar())), 0.0) * song.ticksPerBar() * s;
    if (looping) *looping = song.looping();
    if (left) *left = double(song.markerLeft()) * s;
    if (right) *right = double(song.markerRight()) * s;
    if (tempo) *tempo = roundedTempo;
    if (beatsPerBar) *beatsPerBar = song.signature();
    if (beatUnit) *beatUnit = kBeatUnit;
}

} // namespace tonaro

/*
 * Tests how a recording starts, grows, ends and is saved on audio and MIDI tracks. The transport
 * cases build a RecordingRig, whose playback thread sleeps on a stepped clock: the test grants a
 * number of sleeps, waits until the thread is held in the next one, then feeds input or inspects
 * regions while the cursor stands still. feed() supplies the input of a take and growRegions()
 * brings the regions up to the cursor. The end of a recording hands regions to a save that logs
 * them in a shared list, which the test waits on before it checks files and lengths.
 */
#include "Model/Audio/Sequencer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Metronome.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Audio/RecordingFileNames.h"
#include "Model/Audio/Trigger.h"
#include "Model/File/AudioFileConverter.h"
#include "Model/File/FileManager.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Input/SNRecorder.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sound/SNAudioFileWriter.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/RunLoop.h"
#include "tests/Model/Audio/TransportTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

// Four beats of 48 ticks. At 120 bpm a beat lasts half a second, so 96 ticks are one second.
constexpr int32_t kBar = 192;
constexpr uint32_t kInputId = 7;
constexpr uint64_t kRegionUpdateNanos = 100'000'000; // more than 1/15 s

/** A recording transport on a headless engine: a temporary project folder, a stepped host
    clock that the playback thread sleeps on, and a record of the saves after recording and
    of the popups shown. */
struct RecordingRig : testing::TransportWorld {
    FileManager files;
    Mixdown mixdown;
    testing::RecordingMidiIO midi;
    Trigger trigger{triggerServices()};
    AudioController audioController{
        {engine.root.get(), &settings, &automator, &song, &metronome, [] { return false; }}};
    std::unique_ptr<AudioFileConverter> converter = std::make_unique<AudioFileConverter>();
    testing::SteppedSleep sleeper{clock, [this] { return song.cursor(); }};
    /** The regions handed to each save; shared with saves that finish after the rig. */
    struct SaveLog {
        std::mutex mutex;
        std::vector<std::vector<std::shared_ptr<RegionTemplate>>> saved;
        std::atomic<bool> fails{false}; // each save throws once it is logged
    };
    std::shared_ptr<SaveLog> saves = std::make_shared<SaveLog>();
    std::mutex savedMutex; // guards shown
    std::vector<std::shared_ptr<PopupView>> shown;
    // Declared last, so it is built after everything its services point to.
    std::unique_ptr<Sequencer> sequencer;

    explicit RecordingRig(std::function<double()> availableDiskMb = {}) {
        FileManager::setSharedInstanceForTesting(&files);
        Project::sharedInstance().setProjectFileName("Take.tqp");
        files.createDir(audioDir());
        // Has to come before the services are filled in, because they take a raw pointer to the
        // converter. An empty function leaves the default converter in place.
        if (availableDiskMb) converter = std::make_unique<AudioFileConverter>(std::move(availableDiskMb));
        song.setLength(16 * kBar);
        metronome.setCountInEnabled(false);
        PopupController::sharedInstance().closeAllPopups(); // those an earlier case left standing
        // The handler keeps a reference to each popup, so its title can still be read after it has
        // been closed.
        PopupController::sharedInstance().setShowHandlerForTesting(
            [this](const std::shared_ptr<PopupView>& popup, bool) {
                std::lock_guard<std::mutex> lock(savedMutex);
                shown.push_back(popup);
            });
        Sequencer::Services services;
        services.sonnery = engine.root.get();
        services.song = &song;
        services.metronome = &metronome;
        services.midiIO = &midi;
        services.trigger = &trigger;
        services.mixdown = &mixdown;
        services.settings = &settings;
        services.clock = &clockThread;
        services.sleep = sleeper.function();
        services.saveInBackground = [](int32_t, uint16_t) {};
        services.raisePriority = false;
        services.audioController = &audioController;
        services.converter = converter.get();
        // The lambda owns a share of the log instead of pointing at the rig, since a save can
        // still be running once the rig is gone. The regions are logged before the throw, so a
        // failing save counts in saveCount() too.
        services.saveRecording = [log = saves](const std::vector<std::shared_ptr<RegionTemplate>>& regions,
                                               bool) {
            std::lock_guard<std::mutex> lock(log->mutex);
            log->saved.push_back(regions);
            if (log->fails) throw std::runtime_error("the save failed");
        };
        sequencer = std::make_unique<Sequencer>(std::move(services));
        sleeper.setRunning([transport = sequencer.get()] { return transport->playing(); });
    }
    ~RecordingRig() {
        // The transport goes first: its thread may still use the popup handler and the file
        // manager that the next two lines take away.
        sequencer.reset();
        PopupController::sharedInstance().setShowHandlerForTesting({});
        FileManager::setSharedInstanceForTesting(nullptr);
    }

    fs::path audioDir() const { return files.getProjectAudioPath("Take.tqp"); }

    // Adds an armed track. The default input is one that feed() can supply; a case that wants an
    // input the engine lacks passes another type and id. The name matters, as the take's file is
    // named after it.
    std::shared_ptr<SoundLane> addAudioTrack(const std::string& name, int32_t inputType = 3,
                                             uint32_t inputId = kInputId) {
        auto track = testing::appendTrack<SoundLane>(song);
        track->setInputType(inputType, inputId, false, false, true);
        track->setName(name);
        track->setArmed(true);
        return track;
    }
    std::shared_ptr<MidiTrack> addMidiTrack() {
        auto track = testing::appendTrack<MidiTrack>(song);
        track->setName(std::string("Keys"));
        track->setArmed(true);
        return track;
    }

    /** Records and holds the thread after `sleeps` sleeps. */
    void recordUntilHeld(int sleeps) {
        // From tick 0 without a count-in, n sleeps leave the cursor at n + 1: recordUntilHeld(20)
        // holds at tick 21. The sleeps are granted before the start, so the thread finds them when
        // it first sleeps.
        sleeper.allow(sleeps);
        sequencer->setRecording(true);
        ASSERT_TRUE(sleeper.waitUntilHeld());
    }
    void continueUntilHeld(int sleeps) {
        // The cursor moves by this many ticks, and by more if the clock was advanced in between,
        // since late ticks run without a sleep.
        sleeper.allow(sleeps);
        ASSERT_TRUE(sleeper.waitUntilHeld());
    }
    /** As the audio thread: `frames` of input for the track's input, stamped now. */
    void feed(const SoundLane& track, uint32_t frames) {
        // Both channels share one buffer of constant samples, because the cases check the length
        // of a take and not its sound.
        std::vector<float> samples(frames, 0.25f);
        float* buffers[2] = {samples.data(), samples.data()};
        engine.root->recorder().receiveInputType(track.inputType(), track.inputId(), false, buffers, frames,
                                                 clockThread.getMachTime());
    }
    /** Grows the recording regions to the cursor now, as a late "playheadChanged" would. */
    void growRegions() {
        // Gets past the limit on updates. At about 10.4 ms a tick, the 100 ms also make the held
        // thread nine to ten ticks late, which it works off when it is next let on. Call this only
        // while the thread is held, or the cursor can move during the check.
        clock.advanceNanos(kRegionUpdateNanos);
        sequencer->updateRecordedRegions();
    }
    /** Stops recording and waits for the save that ends it. */
    bool stopAndWaitForSave() {
        sequencer->setRecording(false);
        // Any save this rig has seen ends the wait, so it suits only the first recording of a rig.
        return testing::waitFor([&] { return saveCount() > 0; }, 5000);
    }
    size_t saveCount() {
        std::lock_guard<std::mutex> lock(saves->mutex);
        return saves->saved.size();
    }
    std::vector<std::string> shownTitles() {
        std::lock_guard<std::mutex> lock(savedMutex);
        std::vector<std::string> titles;
        for (const auto& popup : shown)
            titles.push_back(popup->title());
        return titles;
    }
};

std::vector<std::shared_ptr<AudioRegion>> audioRegionsOf(const SoundLane& track) {
    // Copies the list under the track's lock, because other threads change it during a recording.
    // A region of another kind comes out as a null entry, so the size still counts every region.
    platform::MonitorGuard lock(track.regionsLock());
    std::vector<std::shared_ptr<AudioRegion>> regions;
    for (const auto& region : track.regions())
        regions.push_back(std::dynamic_pointer_cast<AudioRegion>(region));
    return regions;
}

std::shared_ptr<MidiRegion> onlyMidiRegionOf(const MidiTrack& track) {
    platform::MonitorGuard lock(track.regionsLock());
    // Null stands for no region, for several and for a region of another kind, so one ASSERT_TRUE
    // on the result covers all three.
    return track.regions().size() == 1 ? std::dynamic_pointer_cast<MidiRegion>(track.regions().front())
                                       : nullptr;
}

float wavSampleRate(const fs::path& path) {
    float rate = 0, bits = 0;
    uint8_t channels = 0;
    AudioFileConverter().getSampleRate(rate, bits, channels, path);
    return rate;
}

// A number is free only if neither the visible name nor the hidden one with its leading dot
// exists. In the last case 1 is taken by a hidden file and 2 by a visible one, which leaves 3.
TEST(SequencerRecording, TakeNamesStayInTheAudioFolderAndNeverReplaceAFile) {
    struct Case {
        std::string trackName;
        std::vector<std::string> existing;
        std::string visible;
    } cases[] = {
        {"Vox", {}, "Vox (1).wav"},
        {"../../Documents/Vox", {}, "DocumentsVox (1).wav"},
        {"Vox", {"Vox (1).wav"}, "Vox (2).wav"},
        // A leftover hidden take must not lead to the name of an existing take.
        {"Vox", {".Vox (1).wav", "Vox (2).wav"}, "Vox (3).wav"},
    };
    testing::TempHome home;
    FileManager files;
    for (const Case& c : cases) {
        const fs::path dir = home.path() / "Audio";
        // Files of the case before would use up numbers.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& name : c.existing)
            std::ofstream(dir / name) << "x";
        const auto paths = RecordingFileNames::forTrack(dir, c.trackName, files);
        EXPECT_EQ(paths.visible, dir / c.visible) << c.trackName;
        EXPECT_EQ(paths.hidden, dir / ("." + c.visible)) << c.trackName;
        EXPECT_EQ(RecordingFileNames::visiblePathOf(paths.hidden), paths.visible);
    }
}

// In these cases the run starts a bar early only if a count-in or pre-roll is on and either the
// start is 0 or the "always" setting is on. So 0 becomes -192, 960 with pre-roll and "always"
// becomes 768, and the other two starts stay. The recording start keeps the tick asked for
// throughout.
TEST(SequencerRecording, CountInAndPreRollShiftTheStartOnlyFromZeroOrWhenAlwaysAsked) {
    struct Case {
        bool countIn, preRoll, always;
        int32_t start, runStart;
        bool countingInWhenHeld;
    } cases[] = {
        {true, false, false, 0, -kBar, true},
        {true, false, false, 960, 960, false}, // no count-in bar: over at the first tick
        {false, true, true, 960, 960 - kBar, true},
        {false, false, true, 960, 960, false},
    };
    for (const Case& c : cases) {
        RecordingRig rig;
        rig.metronome.setCountInEnabled(c.countIn);
        rig.metronome.setPreRoll(c.preRoll);
        rig.metronome.setCountInAlways(c.always);
        auto audio = rig.addAudioTrack("Vox");
        auto keys = rig.addMidiTrack();
        rig.song.setCursor(c.start);
        rig.sleeper.allow(0);
        rig.sequencer->setRecording(true);
        EXPECT_EQ(rig.sequencer->recordingStartTick(), c.start);
        ASSERT_TRUE(rig.sleeper.waitUntilHeld());
        EXPECT_EQ(rig.sequencer->playbackStartCursor(), c.runStart) << c.start; // where the run began
        EXPECT_EQ(rig.sequencer->precounting(), c.countingInWhenHeld) << c.start;
        // The regions exist during the count-in already, and lie at the recording start, not where
        // the run began.
        ASSERT_EQ(audioRegionsOf(*audio).size(), 1u);
        EXPECT_EQ(int32_t(audioRegionsOf(*audio)[0]->pos()), c.start);
        ASSERT_TRUE(onlyMidiRegionOf(*keys));
        EXPECT_EQ(int32_t(onlyMidiRegionOf(*keys)->pos()), c.start);
        rig.sequencer->setPlaying(false);
    }
}

// The run starts at -192. After 96 sleeps it is at -95, still counting in, and 192 more bring it
// to 97. The writer exists from the start and only its armed state changes.
TEST(SequencerRecording, AudioIsArmedOnlyOnceTheCountInEnds) {
    RecordingRig rig;
    rig.metronome.setCountInEnabled(true);
    auto audio = rig.addAudioTrack("Vox");
    rig.recordUntilHeld(kBar / 2);
    const auto writer = audio->audioFileWriter();
    ASSERT_TRUE(writer);
    EXPECT_FALSE(writer->armed());
    rig.continueUntilHeld(kBar);
    EXPECT_TRUE(writer->armed());
    EXPECT_FALSE(rig.sequencer->precounting());
    rig.sequencer->setPlaying(false);
}

// Ten sleeps into the count-in nothing has been recorded, so the stop has to remove the regions
// made at the start, yet still go through one save.
TEST(SequencerRecording, StopDuringTheCountInDeletesTheRegionsAndReturnsToTheStart) {
    RecordingRig rig;
    rig.metronome.setCountInEnabled(true);
    auto audio = rig.addAudioTrack("Vox");
    auto keys = rig.addMidiTrack();
    rig.recordUntilHeld(10);
    ASSERT_TRUE(rig.stopAndWaitForSave());
    EXPECT_FALSE(rig.sequencer->playing());
    EXPECT_EQ(rig.song.cursor(), 0);
    EXPECT_TRUE(audioRegionsOf(*audio).empty());
    EXPECT_TRUE(keys->regions().empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(rig.saveCount(), 1u); // the recording finished once
}

// The cursor gets no further than 21, but the take holds one second. The final length of 96 ticks
// therefore comes from the recorded frames and not from the cursor.
TEST(SequencerRecording, AudioTakeBecomesARegionOfItsRecordedLength) {
    RecordingRig rig;
    auto audio = rig.addAudioTrack("Vox");
    rig.recordUntilHeld(20);
    ASSERT_TRUE(audio->audioRecPath());
    EXPECT_EQ(fs::path(*audio->audioRecPath()), rig.audioDir() / ".Vox (1).wav");
    rig.feed(*audio, 44100); // one second: two beats at 120 bpm
    // Brings the region to 21 ticks. One of only two ticks would be dropped at the stop, however
    // long its file.
    rig.growRegions();
    ASSERT_TRUE(rig.stopAndWaitForSave());
    const auto regions = audioRegionsOf(*audio);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_FALSE(regions[0]->recording());
    EXPECT_TRUE(regions[0]->selected());
    EXPECT_EQ(regions[0]->pos(), 0u);
    EXPECT_EQ(regions[0]->length(), 96u);
    ASSERT_TRUE(regions[0]->sound());
    EXPECT_EQ(fs::path(regions[0]->sound()->path()), rig.audioDir() / "Vox (1).wav");
    EXPECT_FALSE(fs::exists(rig.audioDir() / ".Vox (1).wav"));
    EXPECT_FALSE(audio->audioFileWriter());
    EXPECT_EQ(rig.engine.root->recorder().recordedFileCount(), 0u);
}

// A short take is judged by its region: the cursor is at 2 when recording stops, so the region
// goes although a full second was fed. Tracks whose input is unavailable get neither a writer nor
// a region in the first place.
TEST(SequencerRecording, ShortTakesAndUnavailableInputsLeaveNoRegion) {
    RecordingRig rig;
    auto shortTake = rig.addAudioTrack("Short");
    auto hardware = rig.addAudioTrack("Mic", 0, 0);  // the engine has no input channels
    auto routing = rig.addAudioTrack("Port", 1, 3);  // the port is not connected
    auto interApp = rig.addAudioTrack("Node", 2, 4); // no inter-app host is connected
    rig.recordUntilHeld(1);
    EXPECT_TRUE(shortTake->audioFileWriter());
    for (const auto& track : {hardware, routing, interApp}) {
        EXPECT_FALSE(track->audioFileWriter()) << *track->name();
        EXPECT_TRUE(audioRegionsOf(*track).empty()) << *track->name();
    }
    rig.feed(*shortTake, 44100);
    rig.growRegions(); // two ticks long, although the take is longer
    ASSERT_TRUE(rig.stopAndWaitForSave());
    EXPECT_TRUE(audioRegionsOf(*shortTake).empty());
}

TEST(SequencerRecording, RegionsGrowWithTheCursorAtMostFifteenTimesASecond) {
    RecordingRig rig;
    rig.song.setLength(kBar);
    auto audio = rig.addAudioTrack("Vox");
    auto keys = rig.addMidiTrack();
    auto withNotes = rig.addMidiTrack();
    // Held at tick 203, past the end of the one-bar song, which has to grow to two bars.
    rig.recordUntilHeld(kBar + 10);
    auto noted = onlyMidiRegionOf(*withNotes);
    auto note = std::make_shared<MidiNote>();
    note->setPos(3);
    note->setLength(2);
    noted->addNote(note);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the thread's notices are handled
    // Read after the pause, so a change made by the thread's own notices is already in it.
    const uint32_t notedLength = noted->length();
    rig.growRegions();
    const uint32_t grown = uint32_t(rig.song.cursor());
    EXPECT_EQ(audioRegionsOf(*audio)[0]->length(), grown);
    EXPECT_DOUBLE_EQ(audioRegionsOf(*audio)[0]->lengthExact(), double(grown));
    EXPECT_EQ(onlyMidiRegionOf(*keys)->length(), grown);
    EXPECT_EQ(noted->length(), notedLength); // a MIDI region with notes keeps its length
    EXPECT_EQ(rig.song.length(), uint32_t(2 * kBar));

    rig.continueUntilHeld(2); // within 1/15 s of the last update
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Two sleeps take about 21 ms, less than the 67 ms between updates, so this call must change
    // nothing. The next growRegions() adds 100 ms and the region catches up.
    rig.sequencer->updateRecordedRegions();
    EXPECT_EQ(audioRegionsOf(*audio)[0]->length(), grown);
    rig.growRegions();
    EXPECT_EQ(audioRegionsOf(*audio)[0]->length(), uint32_t(rig.song.cursor()));
    rig.sequencer->setPlaying(false);
}

// The region starts at 95, one tick before the left locator. The MIDI region runs to 145, one tick
// past the right locator, while the audio region takes its 48 ticks from the half second that was
// fed.
TEST(SequencerRecording, PunchRecordsFromTheLeftToTheRightLocatorAndKeepsPlaying) {
    RecordingRig rig;
    rig.song.setMarkerLeft(96);
    rig.song.setMarkerRight(144);
    rig.metronome.setPunchIn(true);
    rig.metronome.setPunchOut(true);
    auto audio = rig.addAudioTrack("Vox");
    auto keys = rig.addMidiTrack();
    keys->recordNoteOn(60, 100, 90);
    keys->recordNoteOff(60, 110);
    // Held at 61, ahead of the left locator at 96, so neither a region nor a writer may exist yet.
    rig.recordUntilHeld(60);
    EXPECT_TRUE(audioRegionsOf(*audio).empty());
    EXPECT_FALSE(audio->audioFileWriter());
    rig.continueUntilHeld(60); // past the left locator
    rig.feed(*audio, 22050);
    rig.growRegions();
    rig.continueUntilHeld(40); // past the right locator
    ASSERT_TRUE(testing::waitFor([&] { return rig.saveCount() > 0; }, 5000));
    EXPECT_TRUE(rig.sequencer->playing());
    EXPECT_FALSE(rig.sequencer->recording());
    const auto regions = audioRegionsOf(*audio);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0]->pos(), 95u);
    EXPECT_EQ(regions[0]->length(), 48u);
    auto region = onlyMidiRegionOf(*keys);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->pos(), 95u);
    EXPECT_EQ(region->length(), 145u - 95u);
    EXPECT_EQ(region->notes().size(), 1u);
    rig.sequencer->setPlaying(false);
}

// Holds the thread once in each of three passes. Every pass gets a note and a quarter of a second
// of input, which is 24 ticks, so the takes are equally long and differ by their files.
TEST(SequencerRecording, CycleGivesOneAudioTakePerPassAndOneGrowingMidiRegion) {
    RecordingRig rig;
    rig.song.setLooping(true);
    rig.song.setMarkerLeft(0);
    rig.song.setMarkerRight(kBar);
    auto audio = rig.addAudioTrack("Vox");
    auto keys = rig.addMidiTrack();
    rig.recordUntilHeld(kBar / 2);
    for (int pass = 0; pass < 3; ++pass) {
        const uint32_t at = uint32_t(rig.song.cursor());
        keys->recordNoteOn(uint8_t(60 + pass), at, 90);
        keys->recordNoteOff(uint8_t(60 + pass), at + 4);
        // The previous take is handed over one tick after the jump; it must not get this input.
        ASSERT_TRUE(
            testing::waitFor([&] { return rig.engine.root->recorder().recordedFileCount() == 1; }, 5000));
        rig.feed(*audio, 11025); // a quarter of a second
        rig.growRegions();
        // These ticks cross the right locator once and end inside the next pass. The last pass is
        // not left, so no fourth take begins.
        if (pass < 2) rig.continueUntilHeld(kBar);
    }
    ASSERT_TRUE(rig.stopAndWaitForSave());
    const auto takes = audioRegionsOf(*audio);
    ASSERT_EQ(takes.size(), 3u);
    // A set ignores the order of the takes, and two takes sharing a file would make it too small.
    std::set<fs::path> files;
    std::string named; // each take's name and file, for a failure's message
    for (const auto& take : takes)
        named += " " + take->name().value_or("") + ": " +
                 (take->sound() ? take->sound()->path() : "no sound") + ";";
    SCOPED_TRACE("the takes:" + named);
    for (const auto& take : takes) {
        EXPECT_EQ(take->pos(), 0u);
        EXPECT_EQ(take->length(), 24u);
        EXPECT_FALSE(take->recording());
        ASSERT_TRUE(take->sound());
        files.insert(take->sound()->path());
    }
    EXPECT_EQ(files, (std::set<fs::path>{rig.audioDir() / "Vox (1).wav", rig.audioDir() / "Vox (2).wav",
                                         rig.audioDir() / "Vox (3).wav"}));
    auto region = onlyMidiRegionOf(*keys);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->length(), uint32_t(kBar));
    EXPECT_EQ(region->notes().size(), 3u);
    EXPECT_FALSE(region->recording());
    ASSERT_EQ(rig.saveCount(), 1u);
    EXPECT_EQ(rig.saves->saved[0], (std::vector<std::shared_ptr<RegionTemplate>>{region})); // quantized once
    rig.sequencer->setPlaying(false);
}

// The size of the file at the stop decides about the popup: 40 MB shows it and 10 MB does not. In
// the last case the save throws, and the popup still has to close.
TEST(SequencerRecording, LargeTakesShowTheSavingPopupUntilCompleted) {
    struct Case {
        int sizeMb;
        bool shown;
        bool saveFails;
    };
    for (const auto& [sizeMb, shown, saveFails] : {Case{40, true, false}, Case{10, false, false}, Case{40, true, true}}) {
        RecordingRig rig;
        rig.saves->fails = saveFails;
        auto audio = rig.addAudioTrack("Vox");
        rig.recordUntilHeld(20);
        rig.feed(*audio, 4410);
        rig.growRegions();
        // Stretches the hidden file during the recording, which is quicker than feeding minutes of
        // input. The shift turns megabytes into bytes: 40 << 20 is 41,943,040.
        fs::resize_file(*audio->audioRecPath(), uintmax_t(sizeMb) << 20);
        ASSERT_TRUE(rig.stopAndWaitForSave());
        const auto titles = rig.shownTitles();
        EXPECT_EQ(std::count(titles.begin(), titles.end(), "Saving"), shown ? 1 : 0) << sizeMb;
        // A close asked on the saving thread is made on the main thread: its loop turns meanwhile.
        EXPECT_TRUE(platform::MainLoop::runUntil([] { return PopupController::sharedInstance().popups().empty(); },
                                                 testing::scaledSeconds(10)))
            << "the saving popup stays; the save fails: " << saveFails;
        EXPECT_EQ(audioRegionsOf(*audio).size(), 1u);
    }
}

// One second is recorded at 48 kHz, then the engine changes to 44.1 kHz before the stop. With
// enough disk space the file is converted; with 0.01 MB free the conversion fails and the take
// keeps its rate. Either way the region survives with 96 ticks, because the take lasts one second
// at both rates.
TEST(SequencerRecording, TakeOfAnEarlierDeviceRateIsConvertedOrKeptWhenThatFails) {
    for (const bool conversionFails : {false, true}) {
        RecordingRig rig(conversionFails ? std::function<double()>([] { return 0.01; }) // MB: too little
                                         : std::function<double()>());
        rig.engine.engine->setSampleRate(48000.0f);
        auto audio = rig.addAudioTrack("Vox");
        rig.recordUntilHeld(20);
        rig.feed(*audio, 48000);
        rig.growRegions();
        rig.engine.engine->setSampleRate(44100.0f); // the device changed its rate
        ASSERT_TRUE(rig.stopAndWaitForSave()) << conversionFails;
        const auto titles = rig.shownTitles();
        ASSERT_EQ(titles, (std::vector<std::string>{"Converting"}));
        EXPECT_EQ(rig.shown[0]->text(), "Converting Vox (1).wav to 44.1kHz");
        EXPECT_TRUE(PopupController::sharedInstance().popups().empty()) << conversionFails;
        const fs::path take = rig.audioDir() / "Vox (1).wav";
        EXPECT_FLOAT_EQ(wavSampleRate(take), conversionFails ? 48000.0f : 44100.0f);
        const auto regions = audioRegionsOf(*audio);
        ASSERT_EQ(regions.size(), 1u) << conversionFails;
        EXPECT_EQ(regions[0]->length(), 96u);
    }
}

} // namespace
} // namespace tonaro
